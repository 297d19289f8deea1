/*
 * Builds a small scene in code and runs it: a button that counts taps, a label with the count and
 * a popup that fades in and out. Build() creates the objects and fills the view's references;
 * Start() then connects the buttons and reads the saved count, so every reference must be set
 * before it runs. The count lives in the engine's store under "taps", so it carries on from the
 * saved value.
 */
#include "testkit/PlaceholderScene.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/tween/TweenUi.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputSystem.h"
#include "platform/ui/KeyCode.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {
// Returns the object rather than the image, so that the caller can add a button or a canvas group
// to it.
GameObject* Panel(const std::string& name, GameObject* parent, Vector2 pos, Vector2 size,
                  Color color) {
    GameObject* go = GameObject::Create(name, parent);
    auto* rt = go->rectTransform();
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    go->AddComponent<Image>()->color = color;
    return go;
}

// Stretches over its parent and is white; callers change the colour or position through the
// returned text.
Text* Label(const std::string& name, GameObject* parent, const std::string& text, float size) {
    GameObject* go = GameObject::Create(name, parent);
    go->rectTransform()->Stretch();
    auto* t = go->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->color = Color(1, 1, 1);
    return t;
}
}  // namespace

void PlaceholderView::Start() {
    // Clearing first keeps one listener per button even if Start() runs again; two would count
    // each tap twice.
    btnHello->RemoveAllListeners();
    btnHello->AddListener([this] { OnBtnHelloClick(); });
    btnPopup->RemoveAllListeners();
    btnPopup->AddListener([this] { ShowPopup(true); });
    btnClose->RemoveAllListeners();
    btnClose->AddListener([this] { ShowPopup(false); });
    count_ = Engine::Current()->store().GetInt("taps", 0);
    txtCount->SetText("Taps: " + std::to_string(count_));
    ShowPopup(false);
    // Has to follow the call above, which sets the touch flags but would leave the popup to fade
    // from its present alpha.
    popup->alpha = 0;  // starts hidden, without a fade
}

void PlaceholderView::Update() {
    if (Engine::Current()->input().GetKeyDown(KeyCode::Escape)) ShowPopup(false);
}

// The label and the store are updated together, so a restart shows the number last seen.
void PlaceholderView::OnBtnHelloClick() {
    ++count_;
    txtCount->SetText("Taps: " + std::to_string(count_));
    Engine::Current()->store().SetInt("taps", count_);
    Log::Info("hello tapped " + std::to_string(count_));
}

void PlaceholderView::ShowPopup(bool show) {
    // A fade still running would pull the alpha the other way when the popup is opened and closed
    // quickly.
    Tween::Kill(popup.get());
    DOFade(popup.get(), show ? 1.f : 0.f, 0.2f);
    // The flags switch at once and do not wait for the 0.2 s fade, so a closing popup stops taking
    // touches immediately.
    popup->blocksRaycasts = show;
    popup->interactable = show;
}

void PlaceholderScene::Build() {
    GameObject* root = GameObject::Create("PlaceholderView");
    root->rectTransform()->Stretch();
    root->AddComponent<Image>()->color = Color::Rgb(0x3a86ff);
    auto* view = root->AddComponent<PlaceholderView>();

    GameObject* hello = Panel("btnHello", root, {0, 300}, {600, 220}, Color::Rgb(0xffbe0b));
    Label("txtHello", hello, "Hello!", 96)->color = Color::Rgb(0x222222);
    view->btnHello = Ref<Button>(hello->AddComponent<Button>());

    GameObject* count = GameObject::Create("txtCount", root);
    count->rectTransform()->SetAnchoredPosition({0, 0});
    count->rectTransform()->SetSizeDelta({900, 140});
    auto* txt = count->AddComponent<Text>();
    txt->fontSize = 80;
    txt->color = Color(1, 1, 1);
    view->txtCount = Ref<Text>(txt);

    GameObject* more = Panel("btnPopup", root, {0, -300}, {600, 200}, Color::Rgb(0xfb5607));
    Label("txtPopup", more, "Popup", 80);
    view->btnPopup = Ref<Button>(more->AddComponent<Button>());

    // Created after the two buttons, whose area it covers: 900 high around the middle reaches from
    // -450 to 450, while they lie within -400 to 410.
    GameObject* popup = Panel("PopupHello", root, {0, 0}, {900, 900}, Color::Rgb(0x8338ec));
    view->popup = Ref<CanvasGroup>(popup->AddComponent<CanvasGroup>());
    Label("txtPopupTitle", popup, "Hi there!", 96)->rectTransform()->SetAnchoredPosition({0, 200});
    // A child of the popup, so the group's alpha and flags apply to it as well.
    GameObject* close = Panel("btnClose", popup, {0, -250}, {400, 180}, Color::Rgb(0xff006e));
    Label("txtClose", close, "Close", 72);
    view->btnClose = Ref<Button>(close->AddComponent<Button>());
}
