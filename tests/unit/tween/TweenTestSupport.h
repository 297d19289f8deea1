#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/Object.h"
#include "platform/tween/TweenManager.h"

// A plain scene object to tween and to destroy.
struct Thing : Object {
    float value = 0;
};

// Drives a private manager at 60 frames a second; factories start their tweens on it.
class TweenTest : public ::testing::Test {
  protected:
    static constexpr float kDt = 1.f / 60.f;

    void SetUp() override { TweenManager::SetCurrent(&manager); }
    void TearDown() override { TweenManager::SetCurrent(nullptr); }

    void Frames(int n, float timeScale = 1) {
        for (int i = 0; i < n; ++i) manager.Tick(kDt * timeScale, kDt);
    }
    // Frames stepped until `done` holds (checked after each), or -1 after `limit`.
    int FramesUntil(const std::function<bool()>& done, int limit = 600) {
        for (int i = 1; i <= limit; ++i) {
            manager.Tick(kDt, kDt);
            if (done()) return i;
        }
        return -1;
    }

    TweenManager manager;
};
