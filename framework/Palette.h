#pragma once

#include "platform/Math.h"

// The app's look in one place: every scene builder and view takes its colours and font sizes
// from here, so a name means one colour wherever it is used. Two families of fills live side by
// side: the soft "candy" colours of the lessons, the quiz and the services' popups (each with a
// darker base for the lifted buttons), and the vivid colours of the shell and the drawing area.
// Every fill that carries white text is deep enough for it: white on it measures at least
// 4.5:1 (WCAG relative luminance), as does kInk on the light fills; tests/flows/contrast_tour
// checks every screen.
namespace Palette {

// The same colour at another opacity.
constexpr Color Alpha(Color c, float a) {
    return {c.r, c.g, c.b, a};
}

// ---- neutrals ----
inline constexpr Color kWhite{1, 1, 1};
inline constexpr Color kClear{1, 1, 1, 0};             // a hit area that shows nothing
inline constexpr Color kFaint{1, 1, 1, 0.01f};         // all but invisible, yet takes a drag
inline constexpr Color kShade{0, 0, 0, 0.18f};         // the deeper copy under a title
inline constexpr Color kInk = Color::Rgb(0x2b2d42);    // text on white and cream
inline constexpr Color kMuted = Color::Rgb(0x6b6f85);  // second line of a popup
inline constexpr Color kCream = Color::Rgb(0xfff8e7);
inline constexpr Color kNight = Color::Rgb(0x1b1b3a);    // under everything of "Story"
inline constexpr Color kDim{0.05f, 0.07f, 0.15f, 0.6f};  // the backdrop of a popup

// ---- candy fills, with the darker base under a lifted button ----
inline constexpr Color kGreen = Color::Rgb(0x2e7d32);
inline constexpr Color kGreenDark = Color::Rgb(0x1b5e20);
inline constexpr Color kBlue = Color::Rgb(0x0277bd);
inline constexpr Color kBlueDark = Color::Rgb(0x01579b);
inline constexpr Color kOrange = Color::Rgb(0xb85c00);
inline constexpr Color kOrangeDark = Color::Rgb(0x8a4500);
inline constexpr Color kPurple = Color::Rgb(0xab47bc);
inline constexpr Color kPurpleDark = Color::Rgb(0x7b1fa2);
inline constexpr Color kCoral = Color::Rgb(0xc4400f);
inline constexpr Color kCoralDark = Color::Rgb(0x9a320b);
inline constexpr Color kRed = Color::Rgb(0xd32f2f);
inline constexpr Color kRedDark = Color::Rgb(0xb71c1c);
inline constexpr Color kTeal = Color::Rgb(0x00796b);
inline constexpr Color kTealDark = Color::Rgb(0x004d40);
inline constexpr Color kPink = Color::Rgb(0xd81b60);
inline constexpr Color kIndigo = Color::Rgb(0x5c6bc0);
inline constexpr Color kGold = Color::Rgb(0xffc107);
inline constexpr Color kGoldLight = Color::Rgb(0xfff3c4);
inline constexpr Color kGrey = Color::Rgb(0xcfd8dc);
inline constexpr Color kGreyDark = Color::Rgb(0x90a4ae);
inline constexpr Color kSky = Color::Rgb(0x0874b4);
inline constexpr Color kSkyLight = Color::Rgb(0xe1f5fe);
inline constexpr Color kHill = Color::Rgb(0x9ccc65);
inline constexpr Color kHillDark = Color::Rgb(0x7cb342);
inline constexpr Color kLavender = Color::Rgb(0xede7f6);   // behind the leaderboard rows
inline constexpr Color kLilac = Color::Rgb(0xf3ecff);      // behind the level list
inline constexpr Color kLilacDark = Color::Rgb(0xe6ddf5);  // the track of a progress bar
inline constexpr Color kAmethyst = Color::Rgb(0x7e57c2);   // the cover of a clip being prepared
inline constexpr Color kPeriwinkle{0.36f, 0.42f, 0.75f, 0.45f};  // behind the lose board
inline constexpr Color kFrameShade{0.3f, 0.15f, 0.45f, 0.18f};   // under the clip's frame

// ---- vivid fills of the shell and the drawing area ----
inline constexpr Color kVividRed = Color::Rgb(0xd0211b);
inline constexpr Color kVividOrange = Color::Rgb(0xb35500);
inline constexpr Color kVividYellow = Color::Rgb(0xffcc00);
inline constexpr Color kVividGreen = Color::Rgb(0x1e7d36);
inline constexpr Color kVividCyan = Color::Rgb(0x0f75a6);
inline constexpr Color kVividBlue = Color::Rgb(0x0068d9);
inline constexpr Color kVividPurple = Color::Rgb(0x9c36d0);
inline constexpr Color kVividPink = Color::Rgb(0xd6002b);
inline constexpr Color kVividSky = Color::Rgb(0x5ac8fa);
inline constexpr Color kTangerine = Color::Rgb(0xb35500);
inline constexpr Color kBubblegum = Color::Rgb(0xd6005a);
inline constexpr Color kFlamingo = Color::Rgb(0xff7eb6);
inline constexpr Color kApricot = Color::Rgb(0xffb340);
inline constexpr Color kViolet = Color::Rgb(0x6f45f5);
inline constexpr Color kLemon = Color::Rgb(0xffd60a);
inline constexpr Color kPlum = Color::Rgb(0x7a3aa8);
inline constexpr Color kVeil{0.15f, 0.1f, 0.3f, 0.55f};  // over a locked button

// ---- the paints of the drawing area: bright, and never behind a text ----
inline constexpr Color kPaintRed = Color::Rgb(0xff3b30);
inline constexpr Color kPaintOrange = Color::Rgb(0xff9500);
inline constexpr Color kPaintYellow = Color::Rgb(0xffcc00);
inline constexpr Color kPaintGreen = Color::Rgb(0x34c759);
inline constexpr Color kPaintBlue = Color::Rgb(0x007aff);
inline constexpr Color kPaintPurple = Color::Rgb(0xaf52de);

// The type scale, in reference-space pixels: every label takes one of these sizes.
namespace Type {
inline constexpr float kTag = 34;       // "AD" tags, badges
inline constexpr float kNote = 40;      // small print under a picture
inline constexpr float kSmall = 46;     // captions under round buttons, ranks
inline constexpr float kBody = 50;      // hints, labels of rows
inline constexpr float kText = 56;      // messages, names
inline constexpr float kLead = 60;      // subtitles
inline constexpr float kButton = 64;    // captions of buttons
inline constexpr float kHeading = 70;   // titles of popups, large captions
inline constexpr float kTitle = 80;     // titles of screens and boards
inline constexpr float kIcon = 84;      // symbols on buttons, big numbers
inline constexpr float kSymbol = 90;    // symbols on large buttons
inline constexpr float kBanner = 100;   // the quiz's play button
inline constexpr float kDisplay = 110;  // the app's name, a cheer
inline constexpr float kWord = 120;     // the clip's word under the player
inline constexpr float kHero = 150;     // the quiz's title, the medals won
inline constexpr float kGiant = 170;    // the menu's title, the countdown
inline constexpr float kGlyph = 190;    // the note on the sound disc
}  // namespace Type

}  // namespace Palette
