#pragma once

class App;

// The splash (number 0), the main menu "Main" (number 1) and the drawing area.
class ShellScenes {
  public:
    static void BuildSplash(App& app);
    static void BuildMain(App& app);
    static void BuildAlbum(App& app);
    static void BuildGame(App& app);
};
