#include "platform/desktop/PictureReadAhead.h"

#include <SDL.h>

#include <map>
#include <thread>
#include <utility>

#include "platform/desktop/PngFile.h"

namespace {

struct State {
    std::thread reader;
    // Written by the reader only; read by the main thread only after joining it.
    std::map<std::string, SDL_Surface*> read;

    void Join() {
        if (reader.joinable()) reader.join();
    }
    ~State() {
        Join();
        for (auto& [file, s] : read) SDL_FreeSurface(s);
    }
};

State& Shared() {
    static State state;
    return state;
}

}  // namespace

void PictureReadAhead::Start(std::vector<std::string> files) {
    Clear();
    State& st = Shared();
    st.reader = std::thread([&st, files = std::move(files)] {
        for (const std::string& f : files) {
            // PNG only: another form would open SDL_image here. A file that does not read is
            // read (and warned about) again by the cache.
            std::string why;
            if (SDL_Surface* s = PngFile::Read(f, &why)) {
                auto [it, added] = st.read.emplace(f, s);
                if (!added) SDL_FreeSurface(s);
            }
        }
    });
}

SDL_Surface* PictureReadAhead::Take(const std::string& file) {
    State& st = Shared();
    st.Join();
    auto it = st.read.find(file);
    if (it == st.read.end()) return nullptr;
    SDL_Surface* s = it->second;
    st.read.erase(it);
    return s;
}

void PictureReadAhead::Clear() {
    State& st = Shared();
    st.Join();
    for (auto& [file, s] : st.read) SDL_FreeSurface(s);
    st.read.clear();
}
