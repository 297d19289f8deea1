#include "app/lib/scenes/ServicesViews.h"

#include "app/lib/scenes/StoryContext.h"

void ServicesViews::AddToStory(StoryContext& /*ctx*/) {}
void ServicesViews::AddToMain(App& /*app*/, GameObject* /*popupLayer*/, UIManager* /*ui*/) {}
