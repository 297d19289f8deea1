#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/Component.h"

class GameObject;

struct AnimatorState {
    float length = 1;  // seconds of game time
    bool loop = false;
    // Poses the object at normalised time t (0..1 within one pass).
    std::function<void(GameObject*, float t)> apply;
};

// Named animation states, one playing at a time, ticked in game time. The first state added
// is the one playing until another is asked for.
class Animator : public Component {
  public:
    float speed = 1;

    void AddState(std::string name, AnimatorState state);
    bool HasState(const std::string& name) const { return states_.count(name) > 0; }
    // Starts the state from its beginning (an unknown name is logged and ignored).
    void Play(const std::string& name);
    // Plays the state of that name, if there is one.
    void SetTrigger(const std::string& name);
    std::string currentState() const { return current_; }
    // Passes completed: grows past 1 for a looping state, stops at 1 for the others.
    float normalizedTime() const;

    void Update() override;

  private:
    void Apply();
    std::map<std::string, AnimatorState> states_;
    std::string current_;
    float time_ = 0;
};
