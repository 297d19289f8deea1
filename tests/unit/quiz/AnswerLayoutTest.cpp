/*
 * Checks how ScreenInGame lays out a question on four answer buttons, and what is left after wrong
 * answers are eliminated. The fixture builds its own pictures and buttons, and the tests then call
 * the screen directly, turn after turn. The layout is random, so rules are checked on every turn
 * and the spread over the slots only in total.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "quiz/ScreenInGame.h"
#include "quiz/SelectionButton.h"
#include "unit/content/DataFixture.h"

namespace {
// A play screen with four bare answer buttons over six letters, each with its own picture.
class AnswerLayoutTest : public DataFixture {
  protected:
    void SetUp() override {
        DataFixture::SetUp();
        videos->dataList.clear();
        for (int i = 0; i < 6; ++i) {
            auto picture = std::make_shared<Sprite>();
            picture->path = "letter_" + std::to_string(i) + ".png";
            // Each letter gets its own path, which lets a test tell pictures apart by path alone.
            videos->dataList.push_back({i, picture, "", nullptr, ""});
        }
        SetQuestions({0, 1, 2, 3, 4, 5});
        Boot();
        GameObject* root = GameObject::Create("ScreenInGame");
        screen = root->AddComponent<ScreenInGame>();
        for (int i = 0; i < 4; ++i) {
            GameObject* go = GameObject::Create("SelectionButton_" + std::to_string(i), root);
            auto* b = go->AddComponent<SelectionButton>();
            b->icon = Ref<Image>(go->AddComponent<Image>());
            b->button = Ref<Button>(go->AddComponent<Button>());
            screen->answerList.push_back(Ref<SelectionButton>(b));
        }
        engine->Step();
    }
    SelectionButton* At(size_t i) { return screen->answerList[i].get(); }
    // Counts the buttons whose own object is active, which is how an eliminated answer is told
    // from one still on offer.
    int Visible() {
        int n = 0;
        for (size_t i = 0; i < 4; ++i) n += At(i)->gameObject()->activeSelf() ? 1 : 0;
        return n;
    }

    ScreenInGame* screen = nullptr;
};
}  // namespace

TEST_F(AnswerLayoutTest, TheRightPictureTakesEverySlotAndNoPictureShowsTwice) {
    std::map<int, int> rightSlots;
    for (int turn = 0; turn < 400; ++turn) {
        screen->LoadNewQuestion();
        const VideoData* asked = User()->currentVideo;
        ASSERT_NE(asked, nullptr);
        std::set<std::string> pictures;
        // Stays -1 until a right answer is found, so a second one fails inside the loop and a turn
        // without one fails after it.
        int right = -1;
        for (size_t i = 0; i < 4; ++i) {
            pictures.insert(At(i)->icon->sprite->path);
            if (At(i)->IsRightAnswer()) {
                EXPECT_EQ(right, -1) << "two right answers";
                right = static_cast<int>(i);
                EXPECT_EQ(At(i)->icon->sprite, asked->coverImage);
            }
        }
        // The set drops repeats, so a picture shown on two buttons would leave 3 entries.
        EXPECT_EQ(pictures.size(), 4u);
        ASSERT_GE(right, 0);
        ++rightSlots[right];
    }
    // An even spread gives each slot about 400 / 4 = 100 turns; 60 is low enough for chance to
    // pass, yet catches a slot that is favoured or left out. A slot never used reads as 0.
    for (int slot = 0; slot < 4; ++slot) EXPECT_GT(rightSlots[slot], 60) << "slot " << slot;
}

TEST_F(AnswerLayoutTest, FiftyFiftyHidesTwoWrongPicturesAndTheNextTurnShowsAllAgain) {
    for (int turn = 0; turn < 100; ++turn) {
        screen->LoadNewQuestion();
        // From the second turn on, the turn before left a single button visible, so four here
        // means that LoadNewQuestion showed the hidden ones again.
        ASSERT_EQ(Visible(), 4);
        screen->Eliminate2Option();
        EXPECT_EQ(Visible(), 2);
        for (size_t i = 0; i < 4; ++i)
            if (At(i)->IsRightAnswer()) {
                EXPECT_TRUE(At(i)->gameObject()->activeSelf());
            }
        // Asked again with only the right one and one other left, it hides that other one and
        // then stops instead of searching for ever.
        screen->Eliminate2Option();
        EXPECT_EQ(Visible(), 1);
    }
}
