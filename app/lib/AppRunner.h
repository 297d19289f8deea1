#pragma once

#include "app/lib/AppOptions.h"

// Runs the app for a person (desktop window) or for a fixed number of headless frames.
class AppRunner {
  public:
    static int Run(const AppOptions& options);
    static int RunHeadless(const AppOptions& options);
};
