#pragma once

#include <string>

class Texture;

// Plays one local clip for a VideoPlayer; every call comes from the main thread. Opening may
// finish on a later frame: the player polls state() after each Tick. Back-ends never raise
// events themselves; the player does, from its Update.
class IVideoBackend {
  public:
    enum class State { Closed, Opening, Ready, Failed };

    virtual ~IVideoBackend() = default;

    // Replaces any open clip and starts opening `path` (a local file), paused at its start.
    virtual void Open(const std::string& path) = 0;
    // Forgets the clip; safe at any moment, also while opening or decoding.
    virtual void Close() = 0;
    // Advances opening and, while playing, the clip clock by `dt` seconds of game time;
    // the picture due at the clock goes into `target`.
    virtual void Tick(double dt, Texture& target) = 0;

    virtual State state() const = 0;
    // Why the clip failed to open (without the path); empty otherwise.
    virtual const std::string& error() const = 0;

    // Known once Ready.
    virtual double length() const = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual bool hasAudio() const = 0;

    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Seek(double seconds) = 0;
    virtual double time() const = 0;
    // The clock has passed the end of the clip (and, when decoding, every picture was shown).
    virtual bool AtEnd() const = 0;

    // How loud the clip's sound is heard; applied at once when a sound stream exists.
    virtual void SetAudio(float volume, bool muted) = 0;

    // "cannot read video "<path>": <reason>" from the probe or decoder → "<reason>".
    static std::string ReasonOf(const std::string& message) {
        const auto at = message.rfind("\": ");
        return at == std::string::npos ? message : message.substr(at + 3);
    }
};
