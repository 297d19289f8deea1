#pragma once

class DrawingGame;
class GameObject;

// The tracing page of the drawing area's canvas scene: the panel over the colouring page, its
// letter tabs, board, start dots, stars and celebration, and the button that opens it.
class TracingBuilder {
  public:
    // The button on the colouring page (built before the page's popups, which cover it).
    static void BuildButton(GameObject* canvas, DrawingGame* game);
    // The panel, over everything else of the scene.
    static void Build(GameObject* canvas, DrawingGame* game);
};
