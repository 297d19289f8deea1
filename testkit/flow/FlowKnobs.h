#pragma once

// The `set:` knobs and extra steps each part of the app adds to the flow runner.
class FlowKnobs {
  public:
    static void RegisterAll();
};

class LessonKnobs {
  public:
    static void Register();
};
class QuizKnobs {
  public:
    static void Register();
};
class ShellKnobs {
  public:
    static void Register();
};
class ServiceKnobs {
  public:
    static void Register();
};
// What a child reads and hears: recorded sounds, the contrast of texts.
class LetterKnobs {
  public:
    static void Register();
};
class TracingKnobs {
  public:
    static void Register();
};
