/*
 * Registers the screens and popups by class name, shows or hides them on request, and offers the
 * back key to them. OnInit fills the dictionaries from the two arrays, and until then lookups find
 * none of those views. Show and Hide return the view, or null for an unknown name.
 */
#include "framework/UIManager.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ui/InputSystem.h"
#include "platform/ui/KeyCode.h"

ScreenBase* UIManager::GetScreen(const std::string& name) const {
    auto it = dicScreens.find(name);
    return it == dicScreens.end() ? nullptr : it->second.get();
}

PopupBase* UIManager::GetPopup(const std::string& name) const {
    auto it = dicPopups.find(name);
    return it == dicPopups.end() ? nullptr : it->second.get();
}

ScreenBase* UIManager::ShowScreen(const std::string& name) {
    ScreenBase* s = GetScreen(name);
    if (s) s->OnShow();
    return s;
}

ScreenBase* UIManager::HideScreen(const std::string& name) {
    ScreenBase* s = GetScreen(name);
    if (s) s->OnHide();
    return s;
}

PopupBase* UIManager::ShowPopup(const std::string& name) {
    PopupBase* p = GetPopup(name);
    if (p) p->OnShow();
    return p;
}

PopupBase* UIManager::HidePopup(const std::string& name) {
    PopupBase* p = GetPopup(name);
    if (p) p->OnHide();
    return p;
}

void UIManager::OnInit() {
    // Set before the work starts, so a nested call from a view's OnInit returns at once.
    if (initDone_) return;
    initDone_ = true;
    // An empty slot is an authoring fault; it is reported and skipped rather than crashed on.
    for (size_t i = 0; i < arrScreens.size(); ++i) {
        ScreenBase* s = arrScreens[i].get();
        if (!s) {
            Log::Error("Missing screen in arrScreens at " + std::to_string(i));
            continue;
        }
        const std::string name = s->GetName();
        // The first screen of a name keeps it. A later one cannot be looked up, yet still gets
        // OnInit and OnBack through the array.
        if (dicScreens.count(name)) {
            Log::Error("Invalid screen name " + name + " on " + s->gameObject()->name());
            continue;
        }
        dicScreens[name] = arrScreens[i];
    }
    // A separate pass, so a screen's OnInit can already look up every registered screen. The
    // popups in arrPopups are registered only afterwards.
    for (auto& ref : arrScreens)
        if (ScreenBase* s = ref.get()) s->OnInit();
    for (size_t i = 0; i < arrPopups.size(); ++i) {
        PopupBase* p = arrPopups[i].get();
        if (!p) {
            Log::Error("Missing popup in arrPopups at " + std::to_string(i));
            continue;
        }
        dicPopups.emplace(p->GetName(), arrPopups[i]);  // the first of a name wins
    }
    for (auto& ref : arrPopups)
        if (PopupBase* p = ref.get()) p->OnInit();
}

void UIManager::OnRelease() {
    for (auto& ref : arrScreens)
        if (ScreenBase* s = ref.get()) s->OnRelease();
}

// Popups are asked before screens, and within each list the last entry first; the first view whose
// OnBack returns true ends the search. Hidden views are asked too, so each must decide for itself
// whether to take the key.
void UIManager::Update() {
    Engine* engine = Engine::Current();
    if (!engine || !engine->input().GetKeyDown(KeyCode::Escape)) return;
    // Copies: a view's OnBack may change the lists.
    auto popups = arrPopups;
    for (auto it = popups.rbegin(); it != popups.rend(); ++it)
        if (PopupBase* p = it->get(); p && p->OnBack()) return;
    auto screens = arrScreens;
    for (auto it = screens.rbegin(); it != screens.rend(); ++it)
        if (ScreenBase* s = it->get(); s && s->OnBack()) return;
}
