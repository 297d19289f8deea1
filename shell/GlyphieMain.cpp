/*
 * Connects the main menu's buttons to scene changes and to pages kept behind the parent gate.
 * Awake binds the buttons, and Start sets up the lock on drawing and the picture of the loading
 * view. The story buttons record a mode in GlobalState and share PlayStory, while drawing goes
 * through an ad request first; both end in LoadSceneLater. The remaining buttons pass their action
 * to AdRequests::AskParent.
 */
#include "shell/GlyphieMain.h"

#include "content/GlobalState.h"
#include "framework/AudioManager.h"
#include "framework/FrameWorkUtility.h"
#include "framework/UIManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/UrlOpener.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "services/AdRequests.h"
#include "shell/PopupParents.h"
#include "shell/ShellKeys.h"

void GlyphieMain::Awake() {
    // The buttons lie beside the menu's object, not under it, so each binding holds a handle;
    // the ways out of the menu also show the loading view.
    Ref<GlyphieMain> self(this);
    auto bind = [self](const Ref<Button>& button, void (GlyphieMain::*handler)(),
                       bool showsLoading) {
        // The handler runs before the loading view appears. The handle is checked on every click,
        // since the button can outlive the menu.
        FrameWorkUtility::Bind(button, [self, handler, showsLoading] {
            GlyphieMain* menu = self.get();
            if (!menu) return;
            (menu->*handler)();
            if (showsLoading) menu->ShowLoading();
        });
    };
    bind(btnFirstTheme, &GlyphieMain::PlayFirstTheme, true);
    bind(btnSecondTheme, &GlyphieMain::PlaySecondTheme, true);
    bind(btnDrawing, &GlyphieMain::PlayDrawing, true);
    bind(btnRate, &GlyphieMain::Rate, false);
    bind(btnMore, &GlyphieMain::More, false);
    bind(btnParents, &GlyphieMain::OpenParents, false);
}

void GlyphieMain::ShowLoading() {
    if (GameObject* view = objLoading.get()) view->SetActive(true);
}

void GlyphieMain::Start() {
    Engine* engine = Engine::Current();
    KeyValueStore& store = engine->store();
    // The drawing area stays locked during the very first visit of the menu only.
    const bool firstStart = !store.HasKey(ShellKeys::kFirstApp);
    // Only the presence of the key counts, not its value of 0. The check must come before this
    // write, or the first visit would never be recognised.
    if (firstStart) store.SetInt(ShellKeys::kFirstApp, 0);
    if (Button* b = btnDrawing.get()) b->interactable = !firstStart;
    if (GameObject* block = objBlock.get()) block->SetActive(firstStart);

    // The random upper bound is exclusive, so the list size gives a valid index. An empty list has
    // none, and the image then keeps its sprite.
    if (Image* img = LoadingGlyphieImage.get(); img && !Glyphies.empty())
        img->sprite = Glyphies[static_cast<size_t>(
            engine->random().Range(0, static_cast<int>(Glyphies.size())))];
}

void GlyphieMain::PlayFirstTheme() {
    // The mode is set before PlayStory, so it is in place when the Story scene loads.
    if (GlobalState* g = GlobalState::instance.get()) g->gameMode = GameMode::abc_tova;
    PlayStory();
}

void GlyphieMain::PlaySecondTheme() {
    if (GlobalState* g = GlobalState::instance.get()) g->gameMode = GameMode::words;
    PlayStory();
}

void GlyphieMain::PlayStory() {
    KeyValueStore& store = Engine::Current()->store();
    // Written only when absent, so a value already stored under this key survives later plays.
    if (!store.HasKey(ShellKeys::kPlayClick)) store.SetInt(ShellKeys::kPlayClick, 0);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySound(AudioType::Click);
    if (GlobalState* g = GlobalState::instance.get()) g->countTimeModeStory = Time::time();
    StartCoroutine(LoadSceneLater("Story", 0.1f));
}

void GlyphieMain::PlayDrawing() {
    if (GlobalState* g = GlobalState::instance.get()) g->countTimeModeDraw = Time::time();
    Ref<GlyphieMain> self(this);
    // The ad request may call back after the menu is gone. The handle is therefore checked before
    // the coroutine is started on it.
    auto openAlbum = [self] {
        if (GlyphieMain* menu = self.get())
            menu->StartCoroutine(menu->LoadSceneLater("Album", 0.1f));
    };
    // A menu without the loading popup still opens the drawing area.
    AdRequests::ShowLoadAds(openAlbum);
}

std::string GlyphieMain::StorePageUrl() const {
    return "market://details?id=" + packageId;
}

void GlyphieMain::Rate() {
    const std::string url = StorePageUrl();
    // The lambda owns a copy of the address and no pointer to the menu, so it still works if the
    // menu is gone when the gate is passed.
    AdRequests::AskParent([url] {
        Log::Info("Rate: " + url);
        UrlOpener::OpenURL(url);
    });
}

void GlyphieMain::More() {
    // With no page configured, the gate is not shown at all.
    if (publisherPageUrl.empty()) return;
    const std::string url = publisherPageUrl;
    AdRequests::AskParent([url] { UrlOpener::OpenURL(url); });
}

void GlyphieMain::OpenParents() {
    AdRequests::AskParent([] {
        if (UIManager* ui = UIManager::Instance()) ui->ShowPopup<PopupParents>();
    });
}

// The scene name is taken by value because the coroutine outlives the call: a reference to the
// caller's temporary string would dangle after the wait.
Routine GlyphieMain::LoadSceneLater(std::string scene, float delay) {
    co_await Wait(delay);
    SceneManager::LoadScene(scene);
}
