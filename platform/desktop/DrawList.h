#pragma once

#include <vector>

#include "platform/Math.h"
#include "platform/desktop/DrawCommand.h"
#include "platform/desktop/ReferenceViewport.h"

class GameObject;
class Image;
class RawImage;
class Text;

// What a frame draws, decided once for every consumer (the desktop renderer, the benchmark's
// recorder, the plain SDL2 floor through its file): the widget trees of the loaded scenes,
// roots in sorting order, each depth first. Inactive and destroyed objects, and everything
// under a canvas group whose alphas multiply down to nothing, are left out; a RectMask2D clips
// its children (one Clip command before them, one restoring the outer clip after). Commands
// point into the widgets: use them before the tree changes.
class DrawList {
  public:
    // Walks the trees for a window whose reference space is fitted as `vp`.
    void Build(const ReferenceViewport& vp);
    const std::vector<DrawCommand>& commands() const { return commands_; }

  private:
    struct Clip {
        int x, y, w, h;
    };
    struct Placement;
    Placement Place(GameObject* go) const;
    void Node(GameObject* go, float alpha, const Clip& clip);
    void AddClip(const Clip& c);
    // A command of `kind` at the object's place in `c` with `alpha` applied; null (and nothing
    // added) when that shows nothing.
    DrawCommand* Push(const Placement& p, DrawCommand::Kind kind, Color c, float alpha);
    void AddImage(const Image& img, const Placement& p, float alpha);
    void AddRawImage(const RawImage& img, const Placement& p, float alpha);
    void AddText(const Text& text, const Placement& p, float alpha);

    ReferenceViewport vp_;
    std::vector<DrawCommand> commands_;  // kept between frames for its capacity
};
