#pragma once

// Placeholder: the audio layer is being written. Owned by the engine, ticked once a frame.
class AudioSystem {
public:
    void Tick(double /*gameDt*/, double /*realDt*/) {}
};
