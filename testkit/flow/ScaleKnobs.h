#pragma once

// The `scale:` knob (a content with long lists) and the step that measures opening a list.
class ScaleKnobs {
  public:
    static void Register();
};
