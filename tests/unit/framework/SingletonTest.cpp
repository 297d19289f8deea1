/*
 * Covers how MonoSingleton finds, creates and discards its instance, and how Master starts up on
 * top of it. CountingManager counts its Initiate calls, which shows whether a lookup and the
 * creation hook both initiated the same object. The tests differ mainly in who comes first: the
 * lookup, the manager's own hook, or a second manager.
 */
#include <gtest/gtest.h>

#include "framework/Master.h"
#include "framework/MonoSingleton.h"
#include "framework/UIManager.h"
#include "platform/GameObject.h"
#include "platform/SceneManager.h"
#include "unit/support/EngineFixture.h"

namespace {
class CountingManager : public MonoSingleton<CountingManager> {
  public:
    int initiates = 0;
    // An override must bear being called twice on one object, since a temporary instance is
    // initiated two times.
    void Initiate() override { ++initiates; }
};

// Asks for the manager during its own creation hook, before the manager's hook has run.
class EarlyAsker : public Component {
  public:
    CountingManager* seen = nullptr;
    void Awake() override { seen = CountingManager::Instance(); }
};

class SingletonTest : public EngineFixture {};
}  // namespace

TEST_F(SingletonTest, ALookupWithNoInstanceCreatesATemporaryOneInitiatedTwice) {
    CountingManager* m = CountingManager::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(Logged("No instance of CountingManager, a temporary one is created."));
    EXPECT_EQ(m->gameObject()->name(), "Temp Instance of CountingManager");
    EXPECT_EQ(m->initiates, 2);
    EXPECT_EQ(CountingManager::Instance(), m);  // found: nothing more happens
    EXPECT_EQ(m->initiates, 2);
}

TEST_F(SingletonTest, ALaterDuplicateIsDestroyedWithItsObjectAndNotInitiated) {
    engine->RegisterScene(1, "Two", [] {
        // Creation order decides: the first object takes the slot and the second finds it taken.
        GameObject::Create("first")->AddComponent<CountingManager>();
        GameObject::Create("second")->AddComponent<CountingManager>();
    });
    ASSERT_TRUE(engine->StartScene(1));
    CountingManager* m = CountingManager::Instance();
    EXPECT_EQ(m->gameObject()->name(), "first");
    // Still 1 after the lookup above: finding a registered manager does not initiate it again.
    EXPECT_EQ(m->initiates, 1);
    EXPECT_TRUE(Logged("Another instance of CountingManager is already exist! Destroying self..."));
    Frames(1);
    EXPECT_EQ(engine->FindObjectsOfType<CountingManager>().size(), 1u);
    EXPECT_EQ(engine->activeScene()->roots().size(), 1u);  // "second" is gone
}

TEST_F(SingletonTest, AManagerFoundBeforeItsCreationHookIsInitiatedOnce) {
    EarlyAsker* asker = nullptr;
    engine->RegisterScene(1, "Early", [&asker] {
        // The asker is made before the manager yet finds it, so creation hooks wait until the
        // scene function has built all its objects. The lookup therefore has to search the scene,
        // as the manager has not registered itself yet.
        asker = GameObject::Create("asker")->AddComponent<EarlyAsker>();
        GameObject::Create("manager")->AddComponent<CountingManager>();
    });
    ASSERT_TRUE(engine->StartScene(1));
    ASSERT_NE(asker->seen, nullptr);
    EXPECT_EQ(asker->seen->gameObject()->name(), "manager");
    EXPECT_EQ(asker->seen->initiates, 1);
    // No temporary was made, and the manager's own later hook did not take itself for a duplicate
    // of the instance already found.
    EXPECT_FALSE(Logged("No instance of"));
    EXPECT_FALSE(Logged("Another instance"));
}

TEST_F(SingletonTest, AfterQuitTheOldManagerIsForgottenAndTheNextRunSearchesAgain) {
    CountingManager* first = CountingManager::Instance();
    ASSERT_NE(first, nullptr);
    engine->Quit();
    EXPECT_EQ(CountingManager::Instance(), nullptr);  // no scene left to search or create in
    EngineOptions o;
    o.dataDir = dir.Path();
    // The new engine is constructed before the assignment destroys the old one, so for a moment
    // both exist.
    engine = std::make_unique<Engine>(o);
    engine->RegisterScene(0, "Again",
                          [] { GameObject::Create("m")->AddComponent<CountingManager>(); });
    ASSERT_TRUE(engine->StartScene(0));
    CountingManager* second = CountingManager::Instance();
    ASSERT_NE(second, nullptr);
    // The name tells the scene's own manager from both a remembered old one and a temporary, whose
    // name would start with "Temp Instance of".
    EXPECT_EQ(second->gameObject()->name(), "m");
    EXPECT_EQ(second->initiates, 1);
}

TEST_F(SingletonTest, MasterWithoutScreenManagerMakesATemporaryOneAndIsReady) {
    engine->RegisterScene(1, "Boot", [] { GameObject::Create("Master")->AddComponent<Master>(); });
    ASSERT_TRUE(engine->StartScene(1));
    // Unlike CountingManager::Instance(), this is a stored reference and not a lookup, so reading
    // it creates nothing.
    Master* master = Master::Instance.get();
    ASSERT_NE(master, nullptr);
    // Readiness comes only with the first frame, so code that runs as the scene starts cannot
    // count on it.
    EXPECT_FALSE(master->isMasterReady);
    Frames(1);
    EXPECT_TRUE(master->isMasterReady);
    EXPECT_TRUE(Logged("No instance of UIManager, a temporary one is created."));

    // Loading the scene again: the newcomer's object is destroyed, the first Master stays.
    SceneManager::LoadScene("Boot");
    Frames(2);
    EXPECT_TRUE(Logged("Another instance of Master is already exist! Destroying self..."));
    // The same pointer after the load shows that the first Master outlives the scene it was
    // created in.
    EXPECT_EQ(Master::Instance.get(), master);
    EXPECT_EQ(engine->FindObjectsOfType<Master>().size(), 1u);
}
