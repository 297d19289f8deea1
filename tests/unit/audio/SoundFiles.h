/*
 * Makes two short tones with ffmpeg in a temporary folder, plus a text file named as a sound and a
 * path where no file exists. The first call of Get builds the set, later calls share it, and the
 * folder is removed when the program exits. Callers must look at error before relying on the
 * files.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// Short sound files made once per test run with the ffmpeg command line.
struct SoundFiles {
    // Must match the duration given to ffmpeg below, as must the ogg length.
    static constexpr double kWavSeconds = 0.5;
    static constexpr double kOggSeconds = 0.3;

    std::filesystem::path dir;
    std::string wav, ogg, missing, notSound;
    std::string error;

    static const SoundFiles& Get() {
        static const SoundFiles files;
        return files;
    }
    ~SoundFiles() {
        std::error_code ec;
        // The error_code form does not throw, which a destructor must not do. The folder name is
        // empty when mkdtemp failed.
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }

  private:
    SoundFiles() {
        // mkdtemp writes the final name over the X's, so it needs a buffer it can change.
        std::string tmpl = (std::filesystem::temp_directory_path() / "glyphie-sound-XXXXXX");
        if (!mkdtemp(tmpl.data())) {
            error = "no temp dir";
            return;
        }
        dir = tmpl;
        wav = (dir / "tone.wav").string();
        ogg = (dir / "blip.ogg").string();
        missing = (dir / "missing.wav").string();
        notSound = (dir / "notes.wav").string();
        auto run = [](const std::string& args) {
            return std::system(
                       ("ffmpeg -nostdin -v error -y " + args + " >/dev/null 2>&1").c_str()) == 0;
        };
        if (!run("-f lavfi -i sine=frequency=440:sample_rate=44100:duration=0.5 '" + wav + "'") ||
            !run("-f lavfi -i sine=frequency=880:sample_rate=44100:duration=0.3 -c:a libvorbis '" +
                 ogg + "'"))
            error = "ffmpeg could not make the test sounds";
        std::system(("echo 'not a sound' > '" + notSound + "'").c_str());
    }
};
