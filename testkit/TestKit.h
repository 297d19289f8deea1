#pragma once

// What linking the test kit adds to the app: the flow knobs and steps, and the development
// scene ("Placeholder"). Safe to call more than once.
class TestKit {
  public:
    static void Install();
};
