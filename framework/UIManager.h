#pragma once

#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "framework/MonoSingleton.h"
#include "framework/PopupBase.h"
#include "framework/ScreenBase.h"
#include "platform/Object.h"
#include "platform/Ref.h"

class Canvas;

// The screen and popup manager of one scene: registries by class name, and the back key.
class UIManager : public MonoSingleton<UIManager> {
  public:
    std::vector<Ref<ScreenBase>> arrScreens;
    std::map<std::string, Ref<ScreenBase>> dicScreens;
    std::vector<Ref<PopupBase>> arrPopups;
    std::map<std::string, Ref<PopupBase>> dicPopups;
    Ref<Canvas> canvasScaler;

    // Each returns the registered view after calling OnShow / OnHide on it, or nullptr (and
    // does nothing) when this scene has no view registered under T's name.
    template <class T>
    T* ShowScreen() {
        return dynamic_cast<T*>(ShowScreen(BareTypeName(typeid(T))));
    }
    template <class T>
    T* HideScreen() {
        return dynamic_cast<T*>(HideScreen(BareTypeName(typeid(T))));
    }
    template <class T>
    T* GetScreen() {
        return dynamic_cast<T*>(GetScreen(BareTypeName(typeid(T))));
    }
    template <class T>
    T* ShowPopup() {
        return dynamic_cast<T*>(ShowPopup(BareTypeName(typeid(T))));
    }
    template <class T>
    T* HidePopup() {
        return dynamic_cast<T*>(HidePopup(BareTypeName(typeid(T))));
    }
    template <class T>
    T* GetPopup() {
        return dynamic_cast<T*>(GetPopup(BareTypeName(typeid(T))));
    }

    // The same by class name, for layers that cannot name the view's type.
    ScreenBase* ShowScreen(const std::string& name);
    ScreenBase* HideScreen(const std::string& name);
    ScreenBase* GetScreen(const std::string& name) const;
    PopupBase* ShowPopup(const std::string& name);
    PopupBase* HidePopup(const std::string& name);
    PopupBase* GetPopup(const std::string& name) const;

    // Builds the registries and hides every view; runs once, before the first frame.
    void OnInit();
    // OnRelease on every screen, in array order.
    void OnRelease();
    void SetPortraitOrientation() {}
    void SetLandscapeLeftOrientation() {}

    void Start() override { OnInit(); }
    void Update() override;

  private:
    bool initDone_ = false;
};
