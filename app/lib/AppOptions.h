#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What the command line asks of one run of the app.
struct AppOptions {
    bool headless = false;
    std::string flow;
    std::string dataDir;  // empty: the user's data folder (a flow uses a temporary one)
    std::string content;  // the content pack folder; empty: found next to the executable
    std::string settings;
    std::string contentUrl;
    std::string scene;  // start straight in this scene (development aid)
    uint64_t seed = 0;
    bool seedGiven = false;
    std::string now;
    int frames = -1;
    std::string screenshot;
    int windowWidth = 540;
    int windowHeight = 960;
    bool fromNotification = false;
    bool monkey = false;  // random play from monkeySeed (soak runs)
    uint64_t monkeySeed = 0;
    bool help = false;
    bool verbose = false;  // progress markers on the console too
};

class CommandLine {
  public:
    // Returns nullopt with a message naming the bad option.
    static std::optional<AppOptions> Parse(int argc, const char* const* argv, std::string* error);
    static const char* Usage();
};
