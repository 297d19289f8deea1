/*
 * The label is looked up in Awake, before Start begins the cycling coroutine.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

class Text;

// Cycles its label through authored texts ("Loading", "Loading.", ...).
class TextAnim : public Component {
  public:
    std::vector<std::string> _contents;
    float _timeInterval = 0.5f;
    Ref<Text> _tmp;
    // Index of the text shown next, wrapping to 0.
    int _id = 0;

    void Awake() override;
    void Start() override;

  private:
    Routine Animate();
};
