#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

class GameObject;

// The one-time hint hands of the letter-clip screen: at the list button, the replay button and
// the next arrow. Each is shown at most once per installation; the mark is stored when the
// hand is shown (or, for the next hand, scheduled).
class TutorialHandle : public Component {
  public:
    Ref<GameObject> nextTutorial;
    Ref<GameObject> replayTutorial;
    Ref<GameObject> listTutorial;
    RoutineHandle showNextRoutine;

    static constexpr float kNextDelay = 3.f;

    void SetListTutorial();
    void SetReplayTutorial();
    // The next hand shows 3 s later.
    void SetNextTutorial();
    // Hides the three hands; a scheduled next hand still shows when its delay ends.
    void HideTutorial();

  private:
    Routine ShowNext();
};
