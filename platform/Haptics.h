#pragma once

// Placeholder: haptics are being written.
class Haptics {};
