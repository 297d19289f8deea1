/*
 * Picks up the Text beside it in Awake, then a coroutine from Start shows its texts in turn,
 * without end.
 */
#include "shell/TextAnim.h"

#include "platform/GameObject.h"
#include "platform/ui/Text.h"

void TextAnim::Awake() {
    _tmp = GetComponent<Text>();
}

void TextAnim::Start() {
    StartCoroutine(Animate());
}

Routine TextAnim::Animate() {
    // Nothing to cycle through: the label keeps its text.
    if (_contents.empty()) co_return;
    const int count = static_cast<int>(_contents.size());
    // A start index outside the list falls back to the first text.
    if (_id < 0 || _id >= count) _id = 0;
    while (true) {
        if (Text* label = _tmp.get()) label->SetText(_contents[static_cast<size_t>(_id)]);
        if (++_id >= count) _id = 0;
        co_await Wait(_timeInterval);
    }
}
