/*
 * Gives tests of the user record a running engine with content they choose. A test first fills the
 * question and medal lists, then calls Boot(), which hands those shared lists to a new
 * DataManager, and afterwards reads either the live record through User() or its stored text
 * through Stored() and StoredJson(). The lists and the temp folder belong to the fixture, not to
 * the engine, so both survive a second Boot().
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/DataUser.h"
#include "content/LeaderboardAsset.h"
#include "content/QuestionAsset.h"
#include "content/VideoAsset.h"
#include "framework/DataManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "unit/util/TempDir.h"

// A headless engine (fixed clock) whose first scene holds a DataManager with one DataUser and
// the three content lists; Boot() can run again on the same data folder (a restart).
class DataFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetStderr(false);
        // Marks where this test's log begins, so Logged() does not match lines from before it.
        logStart = Log::MemorySize();
        videos = std::make_shared<VideoAsset>();
        for (int i = 0; i < 5; ++i) videos->dataList.push_back({i, nullptr, "", nullptr, ""});
        questions = std::make_shared<QuestionAsset>();
        board = std::make_shared<LeaderboardAsset>();
    }
    void TearDown() override {
        // Quit while stderr is still off, so lines logged on the way out stay quiet.
        engine.reset();
        Log::SetStderr(true);
    }

    void SetQuestions(std::vector<int> numbers) {
        questions->dataList.clear();
        // Question n names video n; SetUp() makes videos 0 to 4, so a higher number has no video.
        for (int n : numbers) questions->dataList.push_back({n, n});
    }
    void SetMedals(std::vector<int> medals) {
        board->dataList.clear();
        for (size_t i = 0; i < medals.size(); ++i)
            board->dataList.push_back({static_cast<int>(i), "R" + std::to_string(i), medals[i]});
    }

    void Boot() {
        engine.reset();  // quits the previous run: hooks run, the store is flushed
        EngineOptions o;
        o.dataDir = dir.Path();
        o.seed = 7;
        o.now = "2026-12-16T13:00:00";
        engine = std::make_unique<Engine>(o);
        engine->RegisterScene(0, "Data", [this] {
            GameObject* go = GameObject::Create("DataManager");
            auto* user = go->AddComponent<DataUser>();
            auto* manager = go->AddComponent<DataManager>();
            manager->assetsList = {questions, videos, board};
            manager->gameDatasList = {Ref<GameData>(user)};
        });
        // A failed ASSERT leaves only Boot(), not the test that called it.
        ASSERT_TRUE(engine->StartScene(0));
    }

    DataUser* User() { return DataManager::Instance()->GetData<DataUser>(); }
    std::string Stored() { return engine->store().GetString("DataUser"); }
    // The JSON text behind the stored Base64.
    std::string StoredJson() {
        auto json = DataManager::DecodeStored(Stored(), nullptr);
        return json ? json->dump() : "<undecodable>";
    }
    bool Logged(const std::string& text) const { return Log::Contains(text, logStart); }

    TempDir dir;
    std::unique_ptr<Engine> engine;
    std::shared_ptr<VideoAsset> videos;
    std::shared_ptr<QuestionAsset> questions;
    std::shared_ptr<LeaderboardAsset> board;
    size_t logStart = 0;
};
