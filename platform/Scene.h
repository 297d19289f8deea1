#pragma once

#include <memory>
#include <string>
#include <vector>

class GameObject;

// A loaded scene: its number, name and root objects (which it owns).
class Scene {
  public:
    Scene(int buildIndex, std::string name) : buildIndex_(buildIndex), name_(std::move(name)) {}

    int buildIndex() const { return buildIndex_; }
    const std::string& name() const { return name_; }
    const std::vector<std::shared_ptr<GameObject>>& roots() const { return roots_; }

  private:
    friend class GameObject;
    friend class Engine;
    int buildIndex_;
    std::string name_;
    std::vector<std::shared_ptr<GameObject>> roots_;
};
