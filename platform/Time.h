/*
 * Keeps one process-wide set of clocks in static doubles, which Engine, as a friend, resets and
 * advances while other code reads them, narrowed to float only on the way out.
 */
#pragma once

#include <cstdint>

// The frame loop's clocks. Game time follows the time scale; real (unscaled) time does not.
// Values are written by the engine at the start of each frame.
class Time {
  public:
    static float time() { return static_cast<float>(time_); }
    static double timeAsDouble() { return time_; }
    static float deltaTime() { return static_cast<float>(deltaTime_); }
    static float unscaledTime() { return static_cast<float>(unscaledTime_); }
    static double unscaledTimeAsDouble() { return unscaledTime_; }
    static float unscaledDeltaTime() { return static_cast<float>(unscaledDeltaTime_); }
    // Reads the frame's clock, so two calls within one frame give the same value.
    static float realtimeSinceStartup() { return static_cast<float>(unscaledTime_); }
    static int frameCount() { return static_cast<int>(frameCount_); }
    static uint64_t frameCount64() { return frameCount_; }
    static float timeScale() { return static_cast<float>(timeScale_); }
    // A negative scale becomes 0, which freezes game time. The new scale counts from the next
    // Advance; this frame's deltaTime stays as it was.
    static void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }

  private:
    friend class Engine;
    static void Reset() {
        time_ = deltaTime_ = unscaledTime_ = unscaledDeltaTime_ = 0;
        frameCount_ = 0;
        timeScale_ = 1;
    }
    // With realDt 0.02 and a scale of 0.5, unscaledTime_ grows by 0.02 and time_ by 0.01.
    static void Advance(double realDt) {
        unscaledDeltaTime_ = realDt;
        deltaTime_ = realDt * timeScale_;
        unscaledTime_ += realDt;
        time_ += deltaTime_;
        ++frameCount_;
    }
    static inline double time_ = 0, deltaTime_ = 0, unscaledTime_ = 0, unscaledDeltaTime_ = 0;
    static inline double timeScale_ = 1;
    static inline uint64_t frameCount_ = 0;
};
