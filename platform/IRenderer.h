#pragma once

#include <string>

class Engine;

// What a back-end draws with. The headless engine has none unless an offscreen one is set.
class IRenderer {
  public:
    virtual ~IRenderer() = default;
    virtual void Render(Engine& engine) = 0;
    // Saves the last rendered view as a PNG; false with a reason when it cannot.
    virtual bool Screenshot(const std::string& path, std::string* error) = 0;
};
