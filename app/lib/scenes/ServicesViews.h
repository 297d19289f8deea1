#pragma once

class App;
class GameObject;
class UIManager;
struct StoryContext;

// The views of the services (rate-us popup, no-network panel) that scenes carry.
class ServicesViews {
  public:
    static void AddToStory(StoryContext& ctx);
    // The main menu's no-network panel; `popupLayer` lies over the menu.
    static void AddToMain(App& app, GameObject* popupLayer, UIManager* ui);
};
