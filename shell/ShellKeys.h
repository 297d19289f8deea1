#pragma once

// Keys of the key-value store that the main menu owns.
namespace ShellKeys {
// Present after the first start of the main menu.
inline constexpr const char* kFirstApp = "first_app";
// Present after the first tap on a theme button.
inline constexpr const char* kPlayClick = "play_click";
}  // namespace ShellKeys
