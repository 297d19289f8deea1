#pragma once

#include <functional>
#include <memory>

#include "platform/Component.h"

class Texture;
class VideoPlayer;

// What the other features may ask of the lesson clip player, and all they may include from
// the lessons: a letter's clip as a reward, the end of a clip, the player's picture, the level
// list and the lesson music's share of the music switch.
class ClipPlayer : public Component {
  public:
    // The scene's player, or none (a scene built without the lessons).
    static ClipPlayer* Current();

    // Plays clip `levelIndex` of the playlist from the start.
    virtual void PlayVideoLevel(int levelIndex) = 0;
    virtual void StopVideo() = 0;
    // Runs `action` on every end of a clip, beside the player's own handler.
    virtual void AddEndVideoAction(std::function<void(VideoPlayer*)> action) = 0;
    // The picture the player draws into; empty while it has no video output.
    virtual std::shared_ptr<Texture> ClipTexture() const = 0;

    // Opens the level list over the player.
    virtual void ShowLevelList() = 0;
    // Runs `action` each time the child closes the level list with its close button (after
    // its ad request); a frame over the player closes with it.
    virtual void AddLevelListClosedAction(std::function<void()> action) = 0;

    // The lesson music has a source of its own: a child who turns music off expects
    // silence there too.
    static void SetLessonMusic(bool isOn);
};
