/*
 * Runs the same two tests against each SecondInstance rule of Singleton. Probe registers itself in
 * Awake and carries the expected outcome for a second object as constants, so the test bodies need
 * no branch per rule. To cover a further rule, add an alias and list it in Rules.
 */
#include <gtest/gtest.h>

#include "framework/Singleton.h"
#include "platform/GameObject.h"
#include "unit/support/EngineFixture.h"

namespace {
// A single-instance class per rule, and what the rule leaves after a second object.
template <SecondInstance R, bool SecondIsInstance, bool SecondSurvives>
class Probe : public Singleton<Probe<R, SecondIsInstance, SecondSurvives>, R> {
  public:
    static constexpr bool kSecondIsInstance = SecondIsInstance;
    static constexpr bool kSecondSurvives = SecondSurvives;
    bool registered = false;
    // Awake runs within AddComponent here, so a test can read `registered` straight after creating
    // the object.
    void Awake() override { registered = this->Register(); }
};
using DestroysItself = Probe<SecondInstance::DestroysItself, false, false>;
using IsRefused = Probe<SecondInstance::IsRefused, false, true>;
using Replaces = Probe<SecondInstance::Replaces, true, true>;

template <class P>
class SingleInstanceTest : public EngineFixture {};
using Rules = ::testing::Types<DestroysItself, IsRefused, Replaces>;
TYPED_TEST_SUITE(SingleInstanceTest, Rules);
}  // namespace

TYPED_TEST(SingleInstanceTest, TheFirstRegistersWhenCreatedAndTheRuleDecidesTheSecond) {
    using P = TypeParam;
    // The slot is static and outlives a single test, so this also shows that no earlier test left
    // an instance behind.
    EXPECT_FALSE(P::instance);
    auto* first = GameObject::Create("first")->AddComponent<P>();
    EXPECT_TRUE(first->registered);
    EXPECT_EQ(P::instance.get(), first);
    Ref<P> firstRef(first);

    auto* second = GameObject::Create("second")->AddComponent<P>();
    EXPECT_EQ(second->registered, P::kSecondIsInstance);
    EXPECT_EQ(P::instance.get(), P::kSecondIsInstance ? second : first);
    Ref<P> secondRef(second);
    // A second object that destroys itself stays readable until a frame has run, which is why its
    // fields are checked before this and its survival after. The `this->` is needed because the
    // base class depends on the type parameter.
    this->Frames(1);
    EXPECT_EQ(static_cast<bool>(secondRef), P::kSecondSurvives);
    EXPECT_TRUE(firstRef);  // the first is never removed
}

TYPED_TEST(SingleInstanceTest, TheSlotIsEmptyOnceTheInstanceIsDestroyed) {
    using P = TypeParam;
    auto* only = GameObject::Create("only")->AddComponent<P>();
    ASSERT_EQ(P::instance.get(), only);
    GameObject::Destroy(only->gameObject());
    this->Frames(1);
    EXPECT_FALSE(P::instance);

    // A later object registers afresh.
    auto* next = GameObject::Create("next")->AddComponent<P>();
    EXPECT_TRUE(next->registered);
    EXPECT_EQ(P::instance.get(), next);
    GameObject::Destroy(next->gameObject());
    this->Frames(1);
}
