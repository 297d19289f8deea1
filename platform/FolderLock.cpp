#include "platform/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::unique_ptr<FolderLock> FolderLock::Acquire(const std::string& folder, std::string* error) {
    const std::string path = folder + "/" + kFileName;
    // The file stays when the hold ends: removing it would let a third process lock a new file
    // of the same name while a second still waits on the old one.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = "cannot open the lock file " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    int rc;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int err = errno;
        ::close(fd);
        if (error)
            *error = err == EWOULDBLOCK
                         ? "the data folder " + folder +
                               " is in use by another copy of the app that is still running"
                         : "cannot lock " + path + ": " + std::strerror(err);
        return nullptr;
    }
    return std::unique_ptr<FolderLock>(new FolderLock(fd));
}

FolderLock::~FolderLock() {
    ::close(fd_);
}
