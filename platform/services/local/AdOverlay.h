#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/services/AdTypes.h"

class GameObject;
class Image;
class Text;
class Button;

// What the simulated ad network draws over the app: a full-screen ad (interstitial, rewarded,
// backup interstitial or app-open ad), a banner strip at the bottom and a rectangle ad. Its
// root is a canvas above every other one and survives scene changes. It only draws and
// reports taps; the network decides what is shown and when.
class AdOverlay : public Component {
  public:
    enum class Kind { Interstitial, Rewarded, BackupInterstitial, AppOpen };

    // Pictures the overlay draws with (paths the renderer can load; empty: plain boxes).
    struct Shapes {
        std::string pill;    // rounded button, tinted
        std::string circle;  // close button, tinted
    };

    // Creates the overlay's root (in the scene being built, then made persistent). Pictures
    // are used in turn as the ads' artwork.
    static AdOverlay* Create(std::vector<std::string> pictures, Shapes shapes = {});

    static const char* KindName(Kind kind);

    // Where the banner strip and the rectangle ad are drawn.
    static constexpr AdViewFrame kBannerFrame{0, 170};
    static constexpr AdViewFrame kMrecFrame{30, 750};

    // `onClose`: the close button; `onClick`: a tap on the ad itself.
    void ShowFullScreen(Kind kind, std::function<void()> onClose, std::function<void()> onClick);
    void HideFullScreen();
    bool FullScreenShowing() const { return showing_; }
    Kind ShownKind() const { return kind_; }
    void SetCloseVisible(bool visible);
    // The rewarded ad's countdown line and bar (progress 0..1).
    void SetCountdown(const std::string& text, float progress);

    // Asked before a tap on an ad's card or action goes on; the close buttons stay one tap.
    AdClickGate clickGate;

    void SetBanner(bool visible, Color background);
    void SetMrec(bool visible, std::function<void()> onClick);

  private:
    struct FullScreen {
        Ref<GameObject> root;
        Ref<GameObject> close;
        Ref<Text> countdown;
        Ref<Image> bar;
        Ref<Image> art;
    };
    void Build();
    FullScreen BuildFullScreen(Kind kind);
    void BuildBanner();
    void BuildMrec();
    const std::string& NextPicture();

    std::vector<std::string> pictures_;
    Shapes shapes_;
    size_t nextPicture_ = 0;
    FullScreen full_[4];
    Ref<GameObject> banner_;
    Ref<Image> bannerBack_;
    Ref<Image> bannerArt_;
    Ref<GameObject> mrec_;
    Ref<Image> mrecArt_;
    bool showing_ = false;
    Kind kind_ = Kind::Interstitial;
    std::function<void()> onClose_, onClick_, onMrecClick_;
};
