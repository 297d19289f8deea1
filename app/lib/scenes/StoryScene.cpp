/*
 * Assembles the story scene: the shared managers are built first if absent, then a canvas with
 * four sibling layers, and a UIManager on its own object. All of it is gathered in one local
 * StoryContext, which must be complete before the lessons, quiz and services builders receive it
 * in turn.
 */
#include "app/lib/App.h"
#include "app/lib/scenes/AppManagersBuilder.h"
#include "app/lib/scenes/ServicesViews.h"
#include "app/lib/scenes/StoryContext.h"
#include "app/lib/scenes/UiFactory.h"
#include "framework/Palette.h"
#include "framework/UIManager.h"
#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"

void StoryScene::Build(App& app) {
    if (!AppManagersBuilder::Present()) AppManagersBuilder::Build(app);
    StoryContext ctx;
    ctx.app = &app;
    ctx.canvas = UiFactory::Layer("Canvas", nullptr);
    ctx.canvas->AddComponent<Canvas>();
    ctx.canvas->AddComponent<Image>()->color = Palette::kNight;
    ctx.playerLayer = UiFactory::Layer("PlayerLayer", ctx.canvas);
    ctx.screenLayer = UiFactory::Layer("ScreenLayer", ctx.canvas);
    ctx.popupLayer = UiFactory::Layer("PopupLayer", ctx.canvas);
    ctx.overlayLayer = UiFactory::Layer("OverlayLayer", ctx.canvas);
    ctx.ui = GameObject::Create("UIManager")->AddComponent<UIManager>();
    StoryLessonsBuilder::Build(ctx);
    StoryQuizBuilder::Build(ctx);
    ServicesViews::AddToStory(ctx);
}
