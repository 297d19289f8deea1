/*
 * Gives each test its own Engine with a fixed seed, already in a started scene, and destroys it
 * before log output to stderr is switched on again.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "unit/util/TempDir.h"

// A headless engine on a fresh data folder, with one empty scene "Test" loaded.
class EngineFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetStderr(false);
        logStart = Log::MemorySize();
        EngineOptions o;
        o.dataDir = dir.Path();
        o.seed = 1;
        engine = std::make_unique<Engine>(o);
        engine->RegisterScene(0, "Test", [] {});
        ASSERT_TRUE(engine->StartScene(0));
    }
    void TearDown() override {
        engine.reset();
        Log::SetStderr(true);
    }
    // Passes the log size noted in SetUp, so text logged by earlier tests is not matched.
    bool Logged(const std::string& text) const { return Log::Contains(text, logStart); }
    void Frames(int n) { engine->StepFrames(n); }

    TempDir dir;
    std::unique_ptr<Engine> engine;
    size_t logStart = 0;
};
