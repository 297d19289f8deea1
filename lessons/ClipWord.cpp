/*
 * Holds the word and recording of the clip that is starting and speaks the recording on a tap.
 * ShowFor replaces both at each start, so a tap cannot speak an earlier clip's word.
 */
#include "lessons/ClipWord.h"

#include "content/GameMode.h"
#include "content/GlobalState.h"
#include "framework/AudioManager.h"
#include "framework/FrameWorkUtility.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ui/Text.h"

void ClipWord::Awake() {
    FrameWorkUtility::Bind(btnWord, [this] { OnWordClick(); });
}

void ClipWord::ShowFor(int videoIndex) {
    const GlobalState* global = GlobalState::instance.get();
    const bool words = global && global->gameMode == GameMode::words;
    const LetterData* letter = LetterData::Find(letters, videoIndex);
    word_ = words && letter ? letter->word : std::string();
    wordSound_ = words && letter ? letter->wordSound : nullptr;
    if (Text* t = txtWord.get()) t->SetText(word_);
    // The empty word stands for the other theme, an unknown number and a letter without a word
    // alike; all three hide the object.
    gameObject()->SetActive(!word_.empty());
}

void ClipWord::OnWordClick() {
    if (word_.empty()) return;
    Log::Progress("Say word " + word_);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayClipOnceShot(wordSound_);
}
