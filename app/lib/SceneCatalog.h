#pragma once

#include <functional>
#include <string>
#include <vector>

class App;

// Registers every scene of the app with its builder.
class SceneCatalog {
  public:
    static void RegisterAll(App& app);
    static int FirstScene() { return 0; }
    // The pictures the first scene draws (inside the content folder).
    static std::vector<std::string> FirstScenePictures();

    // Scenes a build adds to the app's own (the test kit's development scene), registered
    // with every app started afterwards. Adding the same name twice keeps the first.
    using Registrar = std::function<void(App&)>;
    static void AddExtra(const std::string& name, Registrar registrar);
};
