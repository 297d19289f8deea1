#pragma once

#include "platform/Component.h"

// How far the pass over every clip not yet on the device has come.
struct ClipDownloadProgress {
    enum class Outcome {
        None,     // no pass has ended yet
        Done,     // every clip is on the device
        Offline,  // nothing could be fetched: the content server could not be reached
        Failed,   // some clips could not be fetched
        NoRoom,   // the pass stopped to keep the disk's free-space reserve
    };
    int total = 0;      // clips of the list (packaged or from the server)
    int ready = 0;      // of those, packaged or cached
    float current = 0;  // the share of the clip in flight that has arrived
    bool running = false;
    Outcome outcome = Outcome::None;  // how the last pass ended
    int failed = 0;                   // clips the last pass could not fetch

    // The whole pass as 0..1: ready clips plus the share of the one in flight.
    float Fraction() const;
};

// What the other features may ask of the lessons' download of every clip not yet cached (the
// main menu runs it once when it starts): run it again now, and how far it has come. All they
// may include from the lessons besides ClipPlayer.h.
class ClipDownloads : public Component {
  public:
    // The scene's pass, or none (a scene without one).
    static ClipDownloads* Current();

    // Starts a pass unless one is running (then that one goes on).
    virtual void DownloadAllNow() = 0;
    // Counts again which clips are on the device, unless a pass is running.
    virtual void Recount() = 0;
    virtual const ClipDownloadProgress& Progress() const = 0;
};
