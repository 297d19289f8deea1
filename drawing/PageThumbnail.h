#pragma once

#include <memory>
#include <string>

class Texture;

// A small copy of a colouring page for the album. Each pixel keeps the darkest of the pixels
// it covers, so the thin outlines of the page survive however small the tile is drawn (plain
// sampling steps over some of them and leaves letters broken).
class PageThumbnail {
  public:
    // `side` x `side` pixels; none when the page cannot be read.
    static std::shared_ptr<Texture> Make(const std::string& picturePath, int side);
    static std::shared_ptr<Texture> Make(const Texture& page, int side);
};
