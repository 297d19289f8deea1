/*
 * Draws a remembered list of texts on a thread, hands each result out once, and keeps the list up
 * to date for the next run. Start reads the file and draws on the drawer thread while the main
 * thread goes on; Take and TakeRaster wait for that thread and pass on what it made. Finish frees
 * the rest and, when the list changed, has a second thread write it. Everything lives in one
 * State, and the main thread reads the drawer's fields after Join.
 */
#include "platform/desktop/TextReadAhead.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <thread>
#include <utility>

#include "platform/Files.h"
#include "platform/JsonReader.h"
#include "platform/Log.h"
#include "platform/desktop/TtfLibrary.h"

namespace {
struct State {
    std::thread drawer;
    std::thread writer;
    std::string file;
    bool noting = false;
    // Written by the drawer only; read by the main thread only after joining it.
    std::unique_ptr<TextRaster> raster;
    std::map<TextReadAhead::Text, SDL_Surface*> drawn;
    // What the file held, and the texts drawn since Start in the order they were first asked.
    std::string readFont;
    std::vector<TextReadAhead::Text> read;
    std::string notedFont;
    std::vector<TextReadAhead::Text> noted;

    void Join() {
        if (drawer.joinable()) drawer.join();
    }
    void Free() {
        for (auto& [key, s] : drawn) SDL_FreeSurface(s);
        drawn.clear();
        raster.reset();
    }
    // A std::thread destroyed while still joinable ends the process, so both are joined first; the
    // drawer also has to stop before Free touches what it fills.
    ~State() {
        Join();
        if (writer.joinable()) writer.join();
        Free();
    }
};

State& Shared() {
    static State state;
    return state;
}

// Uses the keys and types that Read checks for; a key renamed here alone would make Read reject
// what this wrote.
std::string Written(const std::string& font, const std::vector<TextReadAhead::Text>& texts) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& t : texts)
        list.push_back(
            {{"text", t.text}, {"px", t.pixelSize}, {"wrap", t.wrapWidth}, {"align", t.align}});
    return nlohmann::json{{"font", font}, {"texts", list}}.dump(1) + "\n";
}

}  // namespace

std::vector<TextReadAhead::Text> TextReadAhead::Read(const std::string& file,
                                                     std::string* fontPath) {
    std::vector<Text> texts;
    fontPath->clear();
    const auto bytes = Files::ReadAllBytes(file);
    if (!bytes) return texts;
    const auto doc = JsonReader::Parse<nlohmann::json>(*bytes);
    if (!doc || !doc->is_object()) return texts;
    const auto font = doc->find("font");
    const auto list = doc->find("texts");
    if (font == doc->end() || !font->is_string() || list == doc->end() || !list->is_array())
        return texts;
    // A file from another version or hand-edited is skipped entry by entry.
    for (const auto& t : *list) {
        if (texts.size() == kMaxTexts) break;
        if (!t.is_object()) continue;
        const auto text = t.find("text"), px = t.find("px"), wrap = t.find("wrap"),
                   align = t.find("align");
        // Types are checked before get, which throws on a mismatch: Start runs Read on the drawer
        // thread, where an uncaught exception ends the process.
        if (text == t.end() || !text->is_string() || px == t.end() || !px->is_number_integer() ||
            wrap == t.end() || !wrap->is_number_integer() || align == t.end() ||
            !align->is_number_integer())
            continue;
        Text e{text->get<std::string>(), px->get<int>(), wrap->get<int>(), align->get<int>()};
        if (e.text.empty() || e.text.size() > 1000 || e.pixelSize < 1 || e.pixelSize > 1000 ||
            e.wrapWidth < 0 || e.wrapWidth > 10000 || e.align < 0 || e.align > 2)
            continue;
        texts.push_back(std::move(e));
    }
    *fontPath = font->get<std::string>();
    return texts;
}

// Finish comes first because assigning to a joinable std::thread ends the process, and because the
// drawer writes some of the fields reset here.
void TextReadAhead::Start(const std::string& file) {
    Finish();
    State& st = Shared();
    st.file = file;
    st.noting = true;
    st.readFont.clear();
    st.read.clear();
    st.notedFont.clear();
    st.noted.clear();
    st.drawer = std::thread([&st, file] {
        // Loaded here whatever the file says: the first text cache needs it anyway.
        if (!TtfLibrary::Load()) return;
        st.read = Read(file, &st.readFont);
        std::error_code ec;
        if (st.read.empty() || !std::filesystem::is_regular_file(st.readFont, ec)) return;
        st.raster = std::make_unique<TextRaster>(st.readFont);
        for (const Text& t : st.read)
            if (SDL_Surface* s = st.raster->Render(t.text, t.pixelSize, t.wrapWidth, t.align)) {
                // A text listed twice keeps its first surface; emplace refuses the second, which
                // is freed here.
                auto [it, added] = st.drawn.emplace(t, s);
                if (!added) SDL_FreeSurface(s);
            }
    });
}

// Compares with the path the raster was asked for. The raster is moved out, so a second call gives
// null.
std::unique_ptr<TextRaster> TextReadAhead::TakeRaster(const std::string& fontPath) {
    State& st = Shared();
    st.Join();
    if (!st.raster || st.raster->fontPath() != fontPath) return nullptr;
    return std::move(st.raster);
}

SDL_Surface* TextReadAhead::Take(const std::string& fontPath, const std::string& text,
                                 int pixelSize, int wrapWidth, int align) {
    State& st = Shared();
    if (!st.noting) return nullptr;
    const Text t{text, pixelSize, wrapWidth, align};
    // The first font asked for is the one noted; texts in another font are left out of the list.
    if (st.notedFont.empty()) st.notedFont = fontPath;
    if (st.notedFont == fontPath && st.noted.size() < kMaxTexts &&
        std::find(st.noted.begin(), st.noted.end(), t) == st.noted.end())
        st.noted.push_back(t);
    st.Join();
    if (fontPath != st.readFont) return nullptr;
    auto it = st.drawn.find(t);
    if (it == st.drawn.end()) return nullptr;
    SDL_Surface* s = it->second;
    // Erased without being freed: the caller owns the surface now and Free won't see it. Asking
    // for the same text again gives null.
    st.drawn.erase(it);
    return s;
}

void TextReadAhead::Finish() {
    State& st = Shared();
    st.Join();
    st.Free();
    if (!st.noting) return;
    st.noting = false;
    // The comparison minds the order: the same texts asked for in another order are written anew.
    // With nothing noted the file stays as it is.
    if (st.noted.empty() || (st.noted == st.read && st.notedFont == st.readFont)) return;
    if (st.writer.joinable()) st.writer.join();
    // A synced write can take a while on a phone's flash; the next frames need not wait.
    st.writer = std::thread([file = st.file, bytes = Written(st.notedFont, st.noted)] {
        std::string why;
        if (!Files::WriteAllBytes(file, bytes, &why))
            Log::Warning("The first frame's texts couldn't be noted: " + why);
    });
}

void TextReadAhead::AwaitWritten() {
    State& st = Shared();
    if (st.writer.joinable()) st.writer.join();
}
