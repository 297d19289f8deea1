#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

// Makes a folder read-only for the process while in scope. Root passes permission checks, so
// for root the process also takes the effective identity of "nobody" (which drops its override
// of permissions) until the scope ends: on every thread, since clips are written on the
// transfer thread. glibc's seteuid applies to all threads; the saved identity brings root back.
class ReadOnlyFolder {
  public:
    explicit ReadOnlyFolder(std::string path) : path_(std::move(path)) {
        ::chmod(path_.c_str(), 0555);
        if (::geteuid() == 0) {
            oldGid_ = static_cast<int>(::getegid());
            switched_ = ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0;
        }
    }
    ~ReadOnlyFolder() {
        if (switched_) {
            if (::seteuid(0) != 0 || ::setegid(static_cast<gid_t>(oldGid_)) != 0) std::abort();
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
    int oldGid_ = 0;
    bool switched_ = false;
};
