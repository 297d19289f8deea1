#pragma once

// A background scene load. While activation is held back the load stops at exactly 0.9;
// once allowed, the scene switches at the end of that frame and progress becomes 1.
struct AsyncOperation {
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
};
