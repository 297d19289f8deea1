/*
 * Empties SDL's event queue and turns the events into engine input, pausing, quitting and redraw
 * requests. Pointer positions pass through the window's viewport into reference space before they
 * are queued. The mouse is pointer 0 and fingers are numbered from 1. The pressed state of the
 * mouse and the finger numbers are kept between events, so that moves and releases are matched to
 * an earlier press.
 */
#include "platform/desktop/SdlEventPump.h"

#include <SDL.h>

#include "platform/Engine.h"
#include "platform/audio/AudioSystem.h"
#include "platform/desktop/SdlWindow.h"
#include "platform/ui/InputSystem.h"

// Letters and function keys are mapped by their distance from the first of the run, so SDLK_c
// becomes KeyCode::A + 2. This needs A to Z and F1 to F12 to be consecutive in KeyCode, as they
// are in SDL.
std::optional<KeyCode> SdlEventPump::MapKey(int32_t k) {
    if (k >= SDLK_a && k <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE:
        // Android's back button acts as Escape.
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_LEFT:
            return KeyCode::Left;
        case SDLK_RIGHT:
            return KeyCode::Right;
        case SDLK_UP:
            return KeyCode::Up;
        case SDLK_DOWN:
            return KeyCode::Down;
        default:
            return std::nullopt;
    }
}

// The queue is drained even after a quit event, and the result is false whether the quit came from
// the window or from the engine itself.
bool SdlEventPump::Pump(Engine& engine) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e, engine);
    return !quit_ && !engine.QuitRequested();
}

void SdlEventPump::SetPaused(Engine& engine, bool paused) {
    // Minimizing can bring both a focus-lost and a minimized event; the second finds the state
    // already set and does nothing. Engine and audio are switched together.
    if (engine.IsPaused() == paused) return;
    engine.Pause(paused);
    engine.audio().SetAppPaused(paused);
}

// Gives a finger the smallest free number from 1 up. With fingers 1 and 2 down, lifting the first
// frees 1 for the next touch. Without allocate, an unknown finger gives -1.
int SdlEventPump::PointerIdOf(int64_t finger, bool allocate) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
    if (!allocate) return -1;
    auto used = [&](int v) {
        for (auto& [f, u] : fingers_)
            if (u == v) return true;
        return false;
    };
    int id = 1;
    while (used(id)) ++id;
    fingers_[finger] = id;
    return id;
}

void SdlEventPump::Handle(const SDL_Event& e, Engine& engine) {
    InputSystem& in = engine.input();
    const ReferenceViewport vp = window_->EventViewport();
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            engine.RequestQuit();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    quit_ = true;
                    engine.RequestQuit();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    // With followFocus off, focus changes leave the pause state alone, while
                    // redraw requests still go through.
                    if (followFocus) SetPaused(engine, true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    if (followFocus) SetPaused(engine, false);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    window_->RequestRedraw();
                    if (followFocus) SetPaused(engine, false);
                    break;
                // What the window showed is gone: frames that change nothing still draw once.
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    window_->RequestRedraw();
                    break;
                default:
                    break;
            }
            break;
        // Touches also arrive as synthetic mouse events; those are skipped.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = true;
            in.QueuePointerDown(
                vp.ToReference(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), 0);
            break;
        case SDL_MOUSEMOTION:
            // Motion counts only during a left-button press, so hovering queues nothing.
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            in.QueuePointerMove(
                vp.ToReference(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)), 0);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            // A release whose press was not taken here is dropped, so the input system gets no up
            // without a down from the mouse.
            if (!mouseDown_) break;
            mouseDown_ = false;
            in.QueuePointerUp(
                vp.ToReference(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), 0);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives finger positions as fractions of the window, unlike the mouse's
            // coordinates, so they are scaled up first. In a fitted 540x960 viewport, 0.5, 0.5
            // becomes pixel 270, 480 and then reference 540, 960.
            const Vector2 p = vp.ToReference(e.tfinger.x * vp.width, e.tfinger.y * vp.height);
            // Only a touch going down may claim a number; a move or release of an unknown finger
            // gets -1 and is ignored.
            const int id = PointerIdOf(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) break;
            if (e.type == SDL_FINGERDOWN) {
                in.QueuePointerDown(p, id);
            } else if (e.type == SDL_FINGERMOTION) {
                in.QueuePointerMove(p, id);
            } else {
                in.QueuePointerUp(p, id);
                // Erased after the release is queued, which makes the number free for a later
                // touch.
                fingers_.erase(e.tfinger.fingerId);
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Repeats from a held key are dropped, so holding it does not queue further presses.
            if (e.key.repeat) break;
            auto k = MapKey(e.key.keysym.sym);
            if (!k) break;
            in.QueueKey(*k, e.type == SDL_KEYDOWN);
            // F12 is queued as an ordinary key too; the handler, if one is set, runs on the press
            // and not on the release.
            if (*k == KeyCode::F12 && e.type == SDL_KEYDOWN && onScreenshotKey) onScreenshotKey();
            break;
        }
        default:
            break;
    }
}
