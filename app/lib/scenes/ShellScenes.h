#pragma once

#include <string>
#include <vector>

class App;

// The splash (number 0), the main menu "Main" (number 1) and the drawing area.
class ShellScenes {
  public:
    static void BuildSplash(App& app);
    // The pictures the splash draws (inside the content folder), to read before it is built.
    static std::vector<std::string> SplashPictures();
    static void BuildMain(App& app);
    static void BuildAlbum(App& app);
    static void BuildGame(App& app);
};
