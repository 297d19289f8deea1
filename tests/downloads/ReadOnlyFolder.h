#pragma once

#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

// Makes a folder read-only for this thread while in scope. Root passes permission checks, so
// for root the thread also takes the file-system identity of "nobody" (which drops its
// override of permissions) until the scope ends. Other threads are not affected.
class ReadOnlyFolder {
  public:
    explicit ReadOnlyFolder(std::string path) : path_(std::move(path)) {
        ::chmod(path_.c_str(), 0555);
        if (::geteuid() == 0) {
            oldUid_ = ::setfsuid(kNobody);
            oldGid_ = ::setfsgid(kNobody);
            switched_ = true;
        }
    }
    ~ReadOnlyFolder() {
        if (switched_) {
            ::setfsgid(oldGid_);
            ::setfsuid(oldUid_);
        }
        ::chmod(path_.c_str(), 0700);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // Whether a new file really cannot be made in the folder now.
    bool Holds() const {
        const std::string probe = path_ + "/.probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0) return true;
        ::close(fd);
        ::unlink(probe.c_str());
        return false;
    }

  private:
    static constexpr uid_t kNobody = 65534;
    std::string path_;
    int oldUid_ = 0;
    int oldGid_ = 0;
    bool switched_ = false;
};
