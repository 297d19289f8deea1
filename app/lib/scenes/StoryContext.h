#pragma once

class App;
class GameObject;
class UIManager;

// What the builders of the lesson and quiz parts of the "Story" scene share: the canvas
// layers in drawing order and the scene's screen and popup manager.
struct StoryContext {
    App* app = nullptr;
    GameObject* canvas = nullptr;
    GameObject* playerLayer = nullptr;   // the letter-clip player, beneath everything
    GameObject* screenLayer = nullptr;   // quiz screens
    GameObject* popupLayer = nullptr;    // popups of both parts
    GameObject* overlayLayer = nullptr;  // hint hands, toasts of the scene
    UIManager* ui = nullptr;
};

// The letter-clip player, its popups and the background music.
class StoryLessonsBuilder {
  public:
    static void Build(StoryContext& ctx);
};

// The quiz screens and popups, `Master` and the home screen starter.
class StoryQuizBuilder {
  public:
    static void Build(StoryContext& ctx);
};

class StoryScene {
  public:
    static void Build(App& app);
};
