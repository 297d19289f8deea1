#pragma once

#include <string>

class App;

// Registers every scene of the app with its builder.
class SceneCatalog {
  public:
    static void RegisterAll(App& app);
    static int FirstScene() { return 0; }
};
