#pragma once

// The `scale:` knob (a content with long lists) and the steps that move and check one.
class ScaleKnobs {
  public:
    static void Register();
};
