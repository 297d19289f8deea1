#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// Small clips made once per test run with the ffmpeg command line, plus broken files.
struct MediaClips {
    static constexpr double kSeconds = 2.0;
    static constexpr int kFps = 25;
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 240;
    static constexpr int kNarrowWidth = 150;  // no multiple of eight

    std::filesystem::path dir;
    std::string error;  // empty when every required clip was made
    bool haveWebm = false;

    std::string redMp4;          // H.264 + AAC (48 kHz mono sine), solid 0xff0000
    std::string blueWebm;        // VP8 + Vorbis (48 kHz stereo), solid 0x0000ff
    std::string greenAvi;        // MPEG-4 Visual, no sound, solid 0x00ff00
    std::string redNarrowMp4;    // H.264, no sound, solid 0xff0000, kNarrowWidth wide
    std::string redThenBlueMp4;  // H.264 + AAC, 0xff0000 for its first second, then 0x0000ff
    std::string rawH264;         // elementary stream: no container length, no timestamps
    std::string empty, text, wav, truncated, missing;
    std::string headerOnly;  // index at the front intact, picture data cut off

    static const MediaClips& Get() {
        static const MediaClips clips;
        return clips;
    }

    ~MediaClips() {
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }

  private:
    MediaClips() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "glyphie-media-XXXXXX");
        if (!mkdtemp(tmpl.data())) {
            error = "no temp dir";
            return;
        }
        dir = tmpl;
        auto at = [&](const char* name) { return (dir / name).string(); };
        redMp4 = at("red.mp4");
        blueWebm = at("blue.webm");
        greenAvi = at("green.avi");
        redNarrowMp4 = at("red-narrow.mp4");
        redThenBlueMp4 = at("red-then-blue.mp4");
        rawH264 = at("red.h264");
        empty = at("empty.mp4");
        text = at("notes.txt");
        wav = at("tone.wav");
        truncated = at("cut.mp4");
        missing = at("missing.mp4");
        headerOnly = at("header-only.mp4");

        const std::string picture = " -f lavfi -i color=c=%s:s=160x240:r=25:d=2";
        auto color = [&](const char* c) {
            std::string s = picture;
            return s.replace(s.find("%s"), 2, c);
        };
        const std::string ff = "ffmpeg -nostdin -v error -y";
        const std::string sine = " -f lavfi -i sine=frequency=440:sample_rate=48000:duration=2";
        auto run = [&](const std::string& args, const std::string& out) {
            const std::string cmd = ff + args + " '" + out + "' >/dev/null 2>&1";
            return std::system(cmd.c_str()) == 0 && std::filesystem::file_size(out) > 0;
        };
        if (!run(color("0xff0000") + sine + " -c:v libx264 -pix_fmt yuv420p -c:a aac -t 2",
                 redMp4) ||
            !run(color("0x00ff00") + " -c:v mpeg4 -q:v 2 -t 2", greenAvi) ||
            !run(color("0xff0000") + sine +
                     " -vf \"drawbox=c=0x0000ff:t=fill:enable='gte(t,1)'\" -c:v libx264"
                     " -pix_fmt yuv420p -c:a aac -t 2",
                 redThenBlueMp4) ||
            !run(" -f lavfi -i color=c=0xff0000:s=" + std::to_string(kNarrowWidth) +
                     "x96:r=25:d=1 -c:v libx264 -pix_fmt yuv420p",
                 redNarrowMp4) ||
            !run(color("0xff0000") + " -c:v libx264 -pix_fmt yuv420p -f h264", rawH264) ||
            !run(" -f lavfi -i sine=frequency=440:duration=1", wav) ||
            !run(color("0xff0000") + " -c:v libx264 -pix_fmt yuv420p -movflags +faststart",
                 headerOnly)) {
            error = "ffmpeg could not make the test clips in " + dir.string();
            return;
        }
        haveWebm = run(color("0x0000ff") + sine + " -ac 2 -c:v libvpx -b:v 1M -c:a libvorbis -t 2",
                       blueWebm);

        std::ofstream(empty, std::ios::binary).flush();
        std::ofstream(text) << "hello, this is a note and not a video\n";
        // 30% of the MP4: its index (written at the end) is gone and so is most of the data.
        Cut(redMp4, truncated, FileSize(redMp4) * 3 / 10);
        Cut(headerOnly, headerOnly, AfterBox(headerOnly, "mdat") + 16);
    }

    static size_t FileSize(const std::string& path) { return std::filesystem::file_size(path); }

    static void Cut(const std::string& from, const std::string& to, size_t size) {
        std::string bytes(size, '\0');
        std::ifstream(from, std::ios::binary)
            .read(bytes.data(), static_cast<std::streamsize>(size));
        std::ofstream(to, std::ios::binary | std::ios::trunc)
            .write(bytes.data(), static_cast<std::streamsize>(size));
    }

    // Offset just past the header of the first top-level MP4 box of this type.
    static size_t AfterBox(const std::string& path, const std::string& type) {
        std::ifstream in(path, std::ios::binary);
        size_t at = 0;
        unsigned char head[8];
        while (in.seekg(static_cast<std::streamoff>(at)) &&
               in.read(reinterpret_cast<char*>(head), 8)) {
            const size_t size = (size_t{head[0]} << 24) | (size_t{head[1]} << 16) |
                                (size_t{head[2]} << 8) | head[3];
            if (std::string(reinterpret_cast<char*>(head) + 4, 4) == type) return at + 8;
            if (size < 8) break;
            at += size;
        }
        return 0;
    }
};
