#pragma once

// Placeholder: toasts are being written.
class Toasts {};
