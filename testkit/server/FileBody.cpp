/*
 * Opens a file once and reads it by position, keeping the latest piece so that asking again for
 * the same start needs no second read.
 */
#include "testkit/server/FileBody.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

std::unique_ptr<FileBody> FileBody::Open(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return nullptr;
    struct stat st {};
    // Asks the open descriptor, not the path, so type and size belong to the very file that will
    // be read.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<FileBody>(new FileBody(fd, static_cast<uint64_t>(st.st_size)));
}

FileBody::~FileBody() {
    ::close(fd_);
}

bool FileBody::Read(uint64_t offset, size_t n) {
    if (n > kPiece) return false;
    // The piece read ahead to check the file before the status line went out.
    if (offset == pieceOffset_ && n <= pieceLength_) return true;
    piece_.resize(kPiece);
    size_t got = 0;
    while (got < n) {
        const ssize_t r =
            ::pread(fd_, piece_.data() + got, n - got, static_cast<off_t>(offset + got));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) {
            // The buffer may be partly overwritten by now, so the earlier piece must not be
            // matched again.
            pieceLength_ = 0;
            return false;
        }
        got += static_cast<size_t>(r);
    }
    pieceOffset_ = offset;
    pieceLength_ = n;
    return true;
}
