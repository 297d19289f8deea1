#pragma once

// The flow step that measures opening a list (scripts/bench).
class ListOpenBench {
  public:
    static void Register();
};
