#pragma once

// Header-only and free of the engine: the plain SDL2 floor program (bench/floor) reads draw
// lists written in this format without linking any of our libraries.

#include <charconv>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

class Texture;

// One drawing call of a frame, in window pixels, as the widget walk (DrawList) decides it:
// what is drawn, where, in which colour (with the alpha of every canvas group above already
// applied) and from which clip on. Replayed by DrawReplay.
struct DrawCommand {
    enum class Kind { Clip, Picture, Raw, Text };
    Kind kind = Kind::Picture;

    int clipX = 0, clipY = 0, clipW = 0, clipH = 0;  // Clip: the clip rect from here on
    float x = 0, y = 0, w = 0, h = 0;                // the object's rect
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool flipX = false, flipY = false;

    // Picture: a picture of the content pack by path, or a plain fill when null.
    const std::string* picture = nullptr;
    bool preserveAspect = false;
    int fillMethod = 0;  // 0 whole, 1 horizontal, 2 vertical, 3 radial; 0 once fully filled
    float fillAmount = 1;
    int fillOrigin = 0;

    // Raw: a run-time texture (a video frame) of rawWidth x rawHeight, stretched over the rect.
    const std::shared_ptr<Texture>* raw = nullptr;
    int rawWidth = 0, rawHeight = 0;

    // Text: laid out at px with this wrap width and alignment (0 left, 1 centre, 2 right),
    // then scaled with its object.
    const std::string* text = nullptr;
    int px = 0, wrap = 0, align = 1;
    float scaleX = 1, scaleY = 1;
};

// One line a command, fields separated by spaces; a text runs to the end of its line with
// newlines and backslashes escaped:
//   clip x y w h
//   pic <path|-> preserveAspect fillMethod amount origin x y w h r g b a flipX flipY
//   raw width height x y w h r g b a flipX flipY
//   text px wrap align scaleX scaleY x y w h r g b a <text>
namespace DrawCommandFormat {

inline void Put(std::string& out, float v) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    out += ' ';
    out.append(buf, res.ptr);
}

inline void Put(std::string& out, int v) {
    out += ' ';
    out += std::to_string(v);
}

inline void PutColour(std::string& out, const DrawCommand& d) {
    for (int v : {d.r, d.g, d.b, d.a}) Put(out, v);
}

inline void PutRect(std::string& out, const DrawCommand& d) {
    for (float v : {d.x, d.y, d.w, d.h}) Put(out, v);
}

// The rect, the colour and the flips: the tail of a picture or raw line.
inline void PutPlacedColour(std::string& out, const DrawCommand& d) {
    PutRect(out, d);
    PutColour(out, d);
    Put(out, d.flipX ? 1 : 0);
    Put(out, d.flipY ? 1 : 0);
}

inline std::string Write(const DrawCommand& d) {
    std::string out;
    switch (d.kind) {
        case DrawCommand::Kind::Clip:
            out = "clip";
            for (int v : {d.clipX, d.clipY, d.clipW, d.clipH}) Put(out, v);
            break;
        case DrawCommand::Kind::Picture:
            out = "pic ";
            out += d.picture ? *d.picture : "-";
            for (int v : {d.preserveAspect ? 1 : 0, d.fillMethod}) Put(out, v);
            Put(out, d.fillAmount);
            Put(out, d.fillOrigin);
            PutPlacedColour(out, d);
            break;
        case DrawCommand::Kind::Raw:
            out = "raw";
            for (int v : {d.rawWidth, d.rawHeight}) Put(out, v);
            PutPlacedColour(out, d);
            break;
        case DrawCommand::Kind::Text:
            out = "text";
            for (int v : {d.px, d.wrap, d.align}) Put(out, v);
            Put(out, d.scaleX);
            Put(out, d.scaleY);
            PutRect(out, d);
            PutColour(out, d);
            out += ' ';
            for (char ch : d.text ? *d.text : std::string()) {
                if (ch == '\n')
                    out += "\\n";
                else if (ch == '\\')
                    out += "\\\\";
                else
                    out += ch;
            }
            break;
    }
    return out;
}

// Reads one command line into `d`; its picture and text point at `picture` and `text`.
// False for a line that is no command (a header line, say).
inline bool Read(const std::string& line, DrawCommand* d, std::string* picture, std::string* text) {
    std::istringstream s(line);
    std::string kind;
    s >> kind;
    auto colour = [&] {
        int r = 0, g = 0, b = 0, a = 0;
        s >> r >> g >> b >> a;
        d->r = static_cast<uint8_t>(r);
        d->g = static_cast<uint8_t>(g);
        d->b = static_cast<uint8_t>(b);
        d->a = static_cast<uint8_t>(a);
    };
    auto flips = [&] {
        int fx = 0, fy = 0;
        s >> fx >> fy;
        d->flipX = fx != 0;
        d->flipY = fy != 0;
    };
    *d = DrawCommand{};
    if (kind == "clip") {
        d->kind = DrawCommand::Kind::Clip;
        s >> d->clipX >> d->clipY >> d->clipW >> d->clipH;
    } else if (kind == "pic") {
        d->kind = DrawCommand::Kind::Picture;
        int aspect = 0;
        s >> *picture >> aspect >> d->fillMethod >> d->fillAmount >> d->fillOrigin >> d->x >>
            d->y >> d->w >> d->h;
        colour();
        flips();
        d->preserveAspect = aspect != 0;
        if (*picture != "-") d->picture = picture;
    } else if (kind == "raw") {
        d->kind = DrawCommand::Kind::Raw;
        s >> d->rawWidth >> d->rawHeight >> d->x >> d->y >> d->w >> d->h;
        colour();
        flips();
    } else if (kind == "text") {
        d->kind = DrawCommand::Kind::Text;
        s >> d->px >> d->wrap >> d->align >> d->scaleX >> d->scaleY >> d->x >> d->y >> d->w >> d->h;
        colour();
        std::string escaped;
        std::getline(s >> std::ws, escaped);
        text->clear();
        for (size_t i = 0; i < escaped.size(); ++i) {
            if (escaped[i] == '\\' && i + 1 < escaped.size()) {
                *text += escaped[i + 1] == 'n' ? '\n' : escaped[i + 1];
                ++i;
            } else {
                *text += escaped[i];
            }
        }
        d->text = text;
    } else {
        return false;
    }
    return true;
}

}  // namespace DrawCommandFormat
