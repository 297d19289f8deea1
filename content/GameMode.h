#pragma once

// The two themes of the main menu.
enum class GameMode : int { abc_tova = 0, words = 1 };
