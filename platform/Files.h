#pragma once

#include <cstddef>
#include <optional>
#include <string>

// The app's private data folder and whole-file reads and writes.
class Files {
  public:
    // Creates the folder (and its parents) when missing.
    explicit Files(std::string dataDir);

    const std::string& DataDir() const { return dataDir_; }
    std::string PathOf(const std::string& name) const;

    static bool Exists(const std::string& path);

    // Atomic replace: the bytes go to a temporary file beside the target, which is synced and
    // renamed over it, so readers (and a crash) see the old content or the new, never a mix.
    // On failure the target is untouched, no temporary file is left and *error says why.
    static bool WriteAllBytes(const std::string& path, const void* data, size_t size,
                              std::string* error = nullptr);
    static bool WriteAllBytes(const std::string& path, const std::string& bytes,
                              std::string* error = nullptr);

    static std::optional<std::string> ReadAllBytes(const std::string& path);

    // Removes the temporary files that writes of `path` by processes that are no longer
    // running left beside it (a process killed mid-write leaves its temporary file behind).
    // This process's own are removed too when `includeOwn` (the caller knows none is running).
    static void RemoveLeftovers(const std::string& path, bool includeOwn = false);

    // $XDG_DATA_HOME/glyphie-abc, else $HOME/.local/share/glyphie-abc.
    static std::string DefaultDataDir();

  private:
    std::string dataDir_;
};
