/*
 * Pins down when components get their callbacks and when objects and scenes come and go. A
 * Recorder writes its callbacks to g_events, and the tests compare that log after a known number
 * of frames, clearing it first where earlier events would blur the result. Several effects wait
 * for a frame: a scene switch, the removal of a destroyed object and the first Start. Others, such
 * as OnDisable on hiding and the teardown on quitting, are expected before the call returns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/SceneManager.h"
#include "unit/support/EngineFixture.h"

namespace {
std::vector<std::string> g_events;

// Logs its callbacks under its tag. Awake also logs the value of authored at that moment, which
// shows whether fields set after AddComponent were already in place.
class Recorder : public Component {
  public:
    std::string tag;
    int authored = 0;
    void Awake() override { g_events.push_back(tag + ".Awake(" + std::to_string(authored) + ")"); }
    void OnEnable() override { g_events.push_back(tag + ".OnEnable"); }
    void Start() override { g_events.push_back(tag + ".Start"); }
    // Only the first Update is logged, so the expected lists don't depend on how many frames have
    // run.
    void Update() override {
        if (updates++ == 0) g_events.push_back(tag + ".Update");
    }
    void OnDisable() override { g_events.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_events.push_back(tag + ".OnDestroy"); }
    int updates = 0;
};

// Has no callbacks; it only gives the type searches something to find.
class Marker : public Component {};

class LifecycleTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        g_events.clear();
    }
};
}  // namespace

// Awake and OnEnable run as a pair for a before b gets its own, whereas in the next frame both
// Starts come before the first Update.
TEST_F(LifecycleTest, SceneBuilderFieldsAreSetBeforeAwakeAndStartPrecedesUpdate) {
    engine->RegisterScene(1, "Built", [] {
        auto* a = GameObject::Create("a")->AddComponent<Recorder>();
        a->tag = "a";
        a->authored = 7;  // set after AddComponent, as a builder wires fields
        auto* b = GameObject::Create("b")->AddComponent<Recorder>();
        b->tag = "b";
        b->authored = 9;
    });
    SceneManager::LoadScene("Built");
    EXPECT_TRUE(g_events.empty());
    Frames(1);  // the switch happens at the end of this frame
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"a.Awake(7)", "a.OnEnable", "b.Awake(9)", "b.OnEnable"}));
    g_events.clear();
    Frames(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndRefsThenReadEmpty) {
    auto* go = GameObject::Create("victim");
    auto* r = go->AddComponent<Recorder>();
    r->tag = "v";
    GameObject* child = GameObject::Create("child", go);
    Ref<GameObject> goRef(go), childRef(child);
    Ref<Recorder> recRef(r);
    // Uses up Awake, Start and the one logged Update, so only the teardown can show in the log
    // below.
    Frames(1);
    g_events.clear();

    GameObject::Destroy(go);
    EXPECT_TRUE(recRef);  // still there until the frame ends
    EXPECT_TRUE(g_events.empty());
    Frames(1);
    EXPECT_FALSE(goRef);
    // Destroying the parent takes the child along, though nothing destroyed the child directly.
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(recRef);
    EXPECT_EQ(recRef.get(), nullptr);
    EXPECT_EQ(g_events, (std::vector<std::string>{"v.OnDisable", "v.OnDestroy"}));
    EXPECT_EQ(engine->FindObjectOfType<Recorder>(), nullptr);
}

TEST_F(LifecycleTest, DeactivationRunsOnDisableOnceAndReactivationDoesNotRepeatAwakeOrStart) {
    auto* parent = GameObject::Create("p");
    auto* r = GameObject::Create("c", parent)->AddComponent<Recorder>();
    r->tag = "c";
    Frames(2);
    g_events.clear();
    // Three calls but one OnDisable: the second repeats a state already set, and the third clears
    // the child's own flag when it is already inactive.
    parent->SetActive(false);
    parent->SetActive(false);
    r->gameObject()->SetActive(false);  // already inactive through the parent
    EXPECT_EQ(g_events, (std::vector<std::string>{"c.OnDisable"}));
    g_events.clear();
    // The parent is still hidden, so this only restores the child's own flag. OnEnable follows
    // when the parent is shown.
    r->gameObject()->SetActive(true);
    parent->SetActive(true);
    Frames(1);
    EXPECT_EQ(g_events, (std::vector<std::string>{"c.OnEnable"}));
}

TEST_F(LifecycleTest, ObjectsCreatedInactiveAwakeOnFirstActivation) {
    auto* go = GameObject::Create("later");
    // Must come before AddComponent, so that the component never finds itself on an active object
    // before the activation below.
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    r->tag = "l";
    Frames(1);
    EXPECT_TRUE(g_events.empty());
    go->SetActive(true);
    Frames(1);
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"l.Awake(0)", "l.OnEnable", "l.Start", "l.Update"}));
}

TEST_F(LifecycleTest, SurvivorsKeepAcrossSceneChangesAndFindObjectOfTypeSearchesBoth) {
    engine->RegisterScene(1, "Other",
                          [] { GameObject::Create("inOther")->AddComponent<Marker>(); });
    auto* keep = GameObject::Create("keeper");
    auto* kr = keep->AddComponent<Recorder>();
    kr->tag = "k";
    // Without this the keeper would go with the old scene, as the local object does.
    GameObject::DontDestroyOnLoad(keep);
    auto* gone = GameObject::Create("local")->AddComponent<Marker>();
    Ref<Marker> goneRef(gone);
    Ref<Recorder> keepRef(kr);

    SceneManager::LoadScene(1);
    Frames(1);
    EXPECT_EQ(engine->activeScene()->name(), "Other");
    EXPECT_TRUE(keepRef);
    EXPECT_FALSE(goneRef);
    EXPECT_EQ(engine->FindObjectOfType<Recorder>(), keepRef.get());
    ASSERT_NE(engine->FindObjectOfType<Marker>(), nullptr);
    EXPECT_EQ(engine->FindObjectOfType<Marker>()->name(), "inOther");

    // A second Recorder in the new scene: both are found, the scene's first.
    GameObject::Create("dup")->AddComponent<Recorder>();
    EXPECT_EQ(engine->FindObjectsOfType<Recorder>().size(), 2u);
    // The keeper's Recorder is older, yet the one in the active scene is returned, so the order of
    // search is by scene and not by age.
    EXPECT_EQ(engine->FindObjectOfType<Recorder>()->name(), "dup");
}

TEST_F(LifecycleTest, HeldBackgroundLoadStopsAtExactlyPointNineAndSwitchesOnRelease) {
    engine->RegisterScene(1, "Main", [] { GameObject::Create("menu"); });
    auto op = SceneManager::LoadSceneAsync(1);
    // Set before any frame runs, since otherwise the load could finish and switch in the first
    // one.
    op->allowSceneActivation = false;
    Frames(1);
    EXPECT_EQ(op->progress, 0.9f);
    // Two seconds' worth at 60 frames a second: however long the load is held, neither the
    // progress nor the active scene may move on.
    Frames(120);
    EXPECT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(engine->activeScene()->name(), "Test");
    op->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(op->progress, 1.f);
    EXPECT_EQ(engine->activeScene()->name(), "Main");
}

// Covers both ways of asking, by name and by index. The background load still hands back an
// operation, but it stays at 0 and the current scene remains.
TEST_F(LifecycleTest, UnknownScenesAreRefusedWithAnError) {
    SceneManager::LoadScene("Nowhere");
    auto op = SceneManager::LoadSceneAsync(42);
    Frames(2);
    EXPECT_EQ(engine->activeScene()->name(), "Test");
    EXPECT_EQ(op->progress, 0.f);
    EXPECT_TRUE(Logged("Scene 'Nowhere' couldn't be loaded"));
}

TEST_F(LifecycleTest, QuitRunsQuitHooksThenTearsDown) {
    struct Quitter : Component {
        void OnApplicationQuit() override { g_events.push_back("quit"); }
        void OnDestroy() override { g_events.push_back("destroy"); }
    };
    GameObject::Create("q")->AddComponent<Quitter>();
    bool listener = false;
    engine->AddQuitListener([&] { listener = true; });
    Frames(1);
    // No frame runs between this call and the checks, so the listener, the quit hook and the
    // destruction must all happen inside Quit, with the hook before the destruction.
    engine->Quit();
    EXPECT_TRUE(listener);
    EXPECT_EQ(g_events, (std::vector<std::string>{"quit", "destroy"}));
}

TEST(BareTypeNameTest, StripsNamespacesButKeepsTheClassName) {
    EXPECT_EQ(BareTypeName(typeid(Marker)), "Marker");
    // Only the first 12 characters, the length of "basic_string", are compared, because the
    // template arguments after them are spelled differently between standard libraries.
    EXPECT_EQ(BareTypeName(typeid(std::string)).substr(0, 12), "basic_string");
}
