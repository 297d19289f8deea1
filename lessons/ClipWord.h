#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/LetterData.h"
#include "platform/Component.h"
#include "platform/Ref.h"

class AudioClip;
class Button;
class Text;

// The word of the clip playing, large under the player, in the "words" theme only: a tap on it
// speaks the word (through the sound switch). In the other theme it stays hidden.
class ClipWord : public Component {
  public:
    Ref<Text> txtWord;
    Ref<Button> btnWord;
    // Authored: every letter with its word and recording, by the lesson's videoIndex.
    std::vector<LetterData> letters;

    // The clip numbered `videoIndex` starts: its word shows (words theme) or nothing does.
    void ShowFor(int videoIndex);
    void OnWordClick();

    const std::string& word() const { return word_; }

    void Awake() override;

  private:
    std::string word_;
    std::shared_ptr<AudioClip> wordSound_;
};
