#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Routine.h"

class Button;
class GameObject;
class Image;
struct Sprite;

// The main menu: the two lesson themes, the drawing area (locked on the very first visit),
// the store page, the parents' corner and the loading view's random letter.
class GlyphieMain : public Component {
  public:
    Ref<Button> btnDrawing;
    Ref<GameObject> objBlock;
    Ref<Image> LoadingGlyphieImage;
    std::vector<std::shared_ptr<Sprite>> Glyphies;
    Ref<GameObject> objLoading;  // the loading view, shown by the ways out of the menu
    Ref<Button> btnFirstTheme;
    Ref<Button> btnSecondTheme;
    Ref<Button> btnRate;
    Ref<Button> btnMore;
    Ref<Button> btnParents;  // the parents' corner, behind the grown-ups' gate

    // The app's package identifier (from the settings), for the store page.
    std::string packageId;
    // The publisher's page in the store (from the settings), for "More".
    std::string publisherPageUrl;

    // Binds the menu's buttons.
    void Awake() override;
    void Start() override;

    void PlayFirstTheme();
    void PlaySecondTheme();
    void PlayStory();
    void PlayDrawing();
    // Both wait for a grown-up: the store page, and the publisher's page.
    void Rate();
    void More();
    // The parents' corner (PopupParents) once a grown-up passes the gate.
    void OpenParents();

    // "market://details?id=" + the package identifier.
    std::string StorePageUrl() const;

  private:
    void ShowLoading();
    Routine LoadSceneLater(std::string scene, float delay);
};
