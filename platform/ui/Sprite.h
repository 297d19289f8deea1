#pragma once

#include <string>

// A picture by file path; the renderer loads it. Width and height are its pixel size when known.
struct Sprite {
    std::string path;
    int width = 0, height = 0;
};
