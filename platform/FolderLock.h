#pragma once

#include <memory>
#include <string>

// An exclusive hold on a folder for as long as the object lives: flock on a lock file inside it.
// The kernel lets go when the process ends in any way, a kill included, so a crash never leaves
// the folder locked. Two holds conflict even within one process.
class FolderLock {
  public:
    static constexpr const char* kFileName = "glyphie.lock";

    // The hold, or nullptr with *error set: another holder has the folder, or the lock file
    // cannot be made. The folder must exist.
    static std::unique_ptr<FolderLock> Acquire(const std::string& folder, std::string* error);

    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

  private:
    explicit FolderLock(int fd) : fd_(fd) {}
    int fd_;
};
