/*
 * Keeps a clock for the current state and turns it into a pose: Update advances the time,
 * normalizedTime scales it by the state's length, and Apply hands the result to the state's
 * function. A finished state that does not loop keeps being applied at 1, which holds its last
 * pose.
 */
#include "platform/ui/Animator.h"

#include <cmath>

#include "platform/Log.h"
#include "platform/Time.h"

void Animator::AddState(std::string name, AnimatorState state) {
    bool first = states_.empty() && current_.empty();
    states_[name] = std::move(state);
    if (first) {
        // Nothing is posed yet; the first Update or Play does that.
        current_ = std::move(name);
        time_ = 0;
    }
}

void Animator::Play(const std::string& name) {
    if (!HasState(name)) {
        Log::Warning("Animator state '" + name + "' not found on '" + this->name() + "'");
        return;
    }
    current_ = name;
    time_ = 0;
    // Poses at once, so the new state shows without waiting for the next Update.
    Apply();
}

void Animator::SetTrigger(const std::string& name) {
    if (HasState(name)) Play(name);
}

float Animator::normalizedTime() const {
    auto it = states_.find(current_);
    if (it == states_.end()) return 0;
    const AnimatorState& s = it->second;
    // Avoids dividing by zero: a state without length counts as finished.
    if (s.length <= 0) return 1;
    float n = time_ / s.length;
    return s.loop ? n : std::min(n, 1.f);
}

void Animator::Apply() {
    auto it = states_.find(current_);
    if (it == states_.end() || !it->second.apply) return;
    float n = normalizedTime();
    // A looping state of length 2 at time 5 has n = 2.5 and is posed at 0.5.
    float t = it->second.loop ? n - std::floor(n) : n;
    // A copy: the pose may switch states or replace this one while it runs.
    auto apply = it->second.apply;
    apply(gameObject(), t);
}

void Animator::Update() {
    auto it = states_.find(current_);
    if (it == states_.end()) return;
    time_ += Time::deltaTime() * speed;
    Apply();
}
