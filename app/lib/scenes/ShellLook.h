#pragma once

#include <string>

#include "framework/Palette.h"
#include "platform/Math.h"

class Button;
class GameObject;
class Image;
class Text;

// The shell's own look, shared by the main menu, the drawing area and its tracing page: white
// shapes tinted by the image colour, soft shadows, and buttons built of both.
namespace ShellLook {
inline constexpr const char* kPill = "ui/shell/pill.png";
inline constexpr const char* kBar = "ui/shell/bar.png";
inline constexpr const char* kCard = "ui/shell/card.png";
inline constexpr const char* kPanel = "ui/shell/panel.png";
inline constexpr const char* kCircle = "ui/shell/circle.png";
inline constexpr const char* kShadow = "ui/shell/shadow.png";
inline constexpr const char* kShadowRound = "ui/shell/shadow_round.png";
inline constexpr const char* kGradient = "ui/shell/gradient.png";
inline constexpr const char* kLock = "ui/shell/lock.png";
inline constexpr const char* kStar = "ui/shell/star.png";

// A tinted shape that takes no taps.
Image* Shape(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size, Color color,
             const char* sprite);
// A soft shadow under a rounded (or round) shape of `size` at `pos`.
void Shadow(GameObject* parent, Vector2 pos, Vector2 size, bool round = false);
// A button whose object is a clear hit area holding its shadow, coloured body and caption,
// so a press effect scales them all together; `body` and `text` receive the parts.
Button* FancyButton(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size,
                    Color color, const char* sprite, const std::string& caption = "",
                    float fontSize = Palette::Type::kHeading, Color captionColor = Palette::kWhite,
                    Image** body = nullptr, Text** text = nullptr);
}  // namespace ShellLook
