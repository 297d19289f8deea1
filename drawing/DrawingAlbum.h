#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"

class Button;
class GameObject;
class RawImage;

// The page picker of the drawing area: a tile per letter page and the way back to the menu.
class DrawingAlbum : public Component {
  public:
    std::vector<Ref<Button>> pageButtons;       // one per page of the book, in order
    std::vector<Ref<GameObject>> paintedMarks;  // shown on the tiles of painted pages
    std::vector<Ref<RawImage>> pageThumbnails;  // the page's picture on each tile
    Ref<Button> btnBack;

    // Pixels of a tile's page picture (its side in the reference space is twice this, so it
    // is drawn no smaller than its pixels in the smallest window).
    static constexpr int kThumbnailSide = 78;

    void Start() override;
    void Update() override;

    void OpenPage(int index);
    // Raises the stored "rate" counter and goes back to the main menu.
    void Back();
};
