#pragma once

// The haptics library: a medium-impact tap behind a global on/off switch. The local
// implementation has no motor: it counts the taps and writes each one to the log.
class Haptics {
  public:
    // "Haptic tap (medium) #N" at info level; nothing at all while switched off.
    void TapMedium();
    void SetEnabled(bool on) { enabled_ = on; }
    bool Enabled() const { return enabled_; }
    int TapCount() const { return taps_; }

  private:
    bool enabled_ = true;
    int taps_ = 0;
};
