#pragma once

#include <string>
#include <vector>

struct SDL_Surface;

// PNG pictures read from their files on a thread of their own before anything draws them: the
// desktop starts the first scene's pictures while its window opens, and the picture cache takes
// each from here instead of reading it during the first frame. Called from the main thread.
class PictureReadAhead {
  public:
    // Reads the files on a thread (after letting go of an earlier start's pictures).
    static void Start(std::vector<std::string> files);
    // The picture read from `file` (the caller frees it), once the thread is done; null when it
    // was not asked for, was taken already or could not be read: the caller reads it itself.
    static SDL_Surface* Take(const std::string& file);
    // Waits for the thread and frees whatever was not taken.
    static void Clear();
};
