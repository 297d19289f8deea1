#pragma once

// Flow steps that measure the app in a state a flow has driven it into (scripts/bench).
class BenchKnobs {
  public:
    static void Register();
};
