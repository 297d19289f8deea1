#pragma once

#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"

class Button;
class Image;
struct Sprite;

// One picture button of the quiz play screen: right-or-wrong feedback at once on a press,
// and the outcome handed to the play screen one second later.
class SelectionButton : public Component {
  public:
    Ref<Image> icon;
    Ref<Button> button;
    std::vector<Ref<GameObject>> rightAnswerPart;
    std::vector<Ref<GameObject>> wrongAnswerPart;
    bool isRightAnswer = false;

    static constexpr float kHandOverDelay = 1.f;
    static constexpr float kHeldRecheck = 0.05f;

    bool IsRightAnswer() const { return isRightAnswer; }

    void SetData(std::shared_ptr<Sprite> iconSprite, bool isRightAnswer);
    void OnRightAnswerClick();
    void OnWrongAnswerClick();

  private:
    void Answer(bool right);
    void HandOverAfter(float delay, int turn, bool right);
};
