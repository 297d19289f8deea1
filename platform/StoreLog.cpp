#include "platform/StoreLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

// magic, payload length, sequence number, base length, base checksum, checksum, zero.
constexpr size_t kHeader = 32;
constexpr uint32_t kMagic = 0x4c4b5647;  // "GVKL" in the file
constexpr size_t kLargest = 64u << 20;   // a file larger than this is not one of ours

const std::array<uint32_t, 256>& CrcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    return table;
}

// CRC-32 (the zlib polynomial), continued from `crc`.
uint32_t Crc32(const char* p, size_t n, uint32_t crc = 0) {
    const auto& t = CrcTable();
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) crc = t[(crc ^ static_cast<uint8_t>(p[i])) & 0xff] ^ (crc >> 8);
    return ~crc;
}

// Little-endian on disk, whatever the machine.
void Put32(char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>(v >> (8 * i));
}
void Put64(char* p, uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<char>(v >> (8 * i));
}
uint32_t Get32(const char* p) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(p[i])) << (8 * i);
    return v;
}
uint64_t Get64(const char* p) {
    return Get32(p) | static_cast<uint64_t>(Get32(p + 4)) << 32;
}

// The sizes this class makes files of.
bool ValidSize(size_t size) {
    return size >= 2 * StoreLog::kPage && size <= kLargest && size % StoreLog::kPage == 0;
}

size_t Pages(size_t payload) {
    return (kHeader + payload + StoreLog::kPage - 1) / StoreLog::kPage * StoreLog::kPage;
}

struct Record {
    uint64_t seq = 0;
    uint32_t baseLength = 0;
    uint32_t baseCrc = 0;
    const char* payload = nullptr;
    size_t length = 0;
};

bool ReadAt(int fd, char* p, size_t n, off_t at) {
    while (n > 0) {
        const ssize_t r = ::pread(fd, p, n, at);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        p += r;
        n -= static_cast<size_t>(r);
        at += r;
    }
    return true;
}

// The record at `at` of a log of `size` bytes open as `fd`, when it is whole, its payload read
// into *payload. Records are read one by one, through one buffer: the file is mostly pages of
// earlier runs, and holding all of it would cost a page fault for each of its pages.
std::optional<Record> ReadRecord(int fd, size_t size, size_t at, std::string* payload) {
    char h[kHeader];
    if (at + kHeader > size || !ReadAt(fd, h, kHeader, static_cast<off_t>(at)) ||
        Get32(h) != kMagic)
        return std::nullopt;
    Record r;
    r.length = Get32(h + 4);
    if (r.length > size - at - kHeader) return std::nullopt;
    r.seq = Get64(h + 8);
    r.baseLength = Get32(h + 16);
    r.baseCrc = Get32(h + 20);
    payload->resize(r.length);
    if (!ReadAt(fd, payload->data(), r.length, static_cast<off_t>(at + kHeader)) ||
        Crc32(payload->data(), r.length, Crc32(h, 24)) != Get32(h + 24))
        return std::nullopt;
    r.payload = payload->data();
    return r;
}

std::string Folder(const std::string& path) {
    const std::string f = std::filesystem::path(path).parent_path().string();
    return f.empty() ? "." : f;
}

bool SyncFolder(const std::string& path) {
    const int dir = ::open(Folder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return false;
    const bool ok = ::fsync(dir) == 0 || errno == EINVAL;
    const int err = errno;
    ::close(dir);
    errno = err;
    return ok;
}

bool WriteAt(int fd, const char* p, size_t n, off_t at) {
    while (n > 0) {
        const ssize_t w = ::pwrite(fd, p, n, at);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
            if (w == 0) errno = EIO;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
        at += w;
    }
    return true;
}

}  // namespace

StoreLog::StoreLog(std::string path, size_t size) : path_(std::move(path)), size_(size) {}

StoreLog::~StoreLog() {
    Close();
}

void StoreLog::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    ready_ = false;
}

std::optional<std::string> StoreLog::Replay(const std::string& base) {
    Close();
    Restart(base);
    seq_ = 0;
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    struct stat st;
    const size_t size = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
                                ValidSize(static_cast<size_t>(st.st_size))
                            ? static_cast<size_t>(st.st_size)
                            : 0;
    std::string payload;
    for (size_t at = 0; at + kHeader <= size; at += kPage)
        if (auto r = ReadRecord(fd, size, at, &payload)) seq_ = std::max(seq_, r->seq);

    std::optional<std::string> last;
    uint64_t seq = 0;
    for (size_t at = 0;;) {
        auto r = ReadRecord(fd, size, at, &payload);
        if (!r || r->baseLength != baseLength_ || r->baseCrc != baseCrc_ ||
            (at > 0 && r->seq != seq + 1))
            break;
        seq = r->seq;
        if (r->length == 0) {
            last.reset();
            records_ = 0;
        } else {
            last = std::string(r->payload, r->length);
            ++records_;
        }
        at += Pages(r->length);
        next_ = at;
    }
    ::close(fd);
    return last;
}

void StoreLog::Restart(const std::string& base) {
    baseLength_ = static_cast<uint32_t>(base.size());
    baseCrc_ = Crc32(base.data(), base.size());
    next_ = 0;
    records_ = 0;
}

// Makes the file ready for records: opened for writing, its size fixed and every block of it
// written and synced once (with the folder, so its name lasts too), so that records overwrite
// allocated blocks and their syncs change no metadata. A file made by an earlier run is synced
// again, as this process cannot know that run finished making it.
bool StoreLog::Open(std::string* error) {
    if (ready_) return true;
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + " " + path_ + ": " + std::strerror(errno);
        Close();
        return false;
    };
    if (fd_ < 0) fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd_ < 0) return fail("cannot open");
    struct stat st;
    if (::fstat(fd_, &st) != 0) return fail("cannot read the size of");
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return fail("not a plain file:");
    }
    const size_t found = static_cast<size_t>(st.st_size);
    if (ValidSize(found)) {
        // A log made by an earlier run keeps its size: its run may hold what the store file
        // does not yet.
        size_ = found;
    } else {
        // New, or not one of ours: zeros are no record.
        const std::string zeros(size_, '\0');
        if (::ftruncate(fd_, static_cast<off_t>(size_)) != 0) return fail("cannot size");
        if (!WriteAt(fd_, zeros.data(), zeros.size(), 0)) return fail("cannot write");
        next_ = 0;
        records_ = 0;
    }
    if (::fsync(fd_) != 0) return fail("cannot sync");
    if (!SyncFolder(path_)) return fail("cannot sync the folder of");
    ready_ = true;
    return true;
}

bool StoreLog::Write(const std::string& payload, off_t at, std::string* error) {
    if (!Open(error)) return false;
    const size_t length = Pages(payload.size());
    buffer_.assign(length, '\0');
    char* h = buffer_.data();
    Put32(h, kMagic);
    Put32(h + 4, static_cast<uint32_t>(payload.size()));
    Put64(h + 8, seq_ + 1);
    Put32(h + 16, baseLength_);
    Put32(h + 20, baseCrc_);
    std::memcpy(h + kHeader, payload.data(), payload.size());
    Put32(h + 24, Crc32(payload.data(), payload.size(), Crc32(h, 24)));
    // One call writes and syncs the record's data (RWF_DSYNC); where that is not supported, a
    // plain write and a data sync.
    iovec io{buffer_.data(), length};
    ssize_t n;
    do {
        n = ::pwritev2(fd_, &io, 1, at, RWF_DSYNC);
    } while (n < 0 && errno == EINTR);
    bool ok = n == static_cast<ssize_t>(length);
    if (!ok && (n >= 0 || errno == EOPNOTSUPP || errno == EINVAL || errno == ENOSYS)) {
        const size_t done = n > 0 ? static_cast<size_t>(n) : 0;
        ok = WriteAt(fd_, buffer_.data() + done, length - done, at + static_cast<off_t>(done)) &&
             ::fdatasync(fd_) == 0;
    }
    if (!ok) {
        if (error) *error = "cannot write " + path_ + ": " + std::strerror(errno);
        return false;
    }
    ++seq_;
    return true;
}

StoreLog::Result StoreLog::Append(const std::string& text, std::string* error) {
    if (text.empty() || next_ + Pages(text.size()) > size_) return Result::Full;
    if (!Write(text, static_cast<off_t>(next_), error)) return Result::Failed;
    next_ += Pages(text.size());
    ++records_;
    return Result::Written;
}

bool StoreLog::Mark(std::string* error) {
    if (!Write(std::string(), 0, error)) return false;
    next_ = kPage;
    records_ = 0;
    return true;
}

bool StoreLog::Remove(std::string* error) {
    Close();
    if (::unlink(path_.c_str()) != 0 && errno != ENOENT) {
        if (error) *error = "cannot remove " + path_ + ": " + std::strerror(errno);
        return false;
    }
    if (!SyncFolder(path_)) {
        if (error) *error = "cannot sync the folder of " + path_ + ": " + std::strerror(errno);
        return false;
    }
    seq_ = 0;
    next_ = 0;
    records_ = 0;
    return true;
}

bool StoreLog::Exists() const {
    struct stat st;
    return fd_ >= 0 || ::lstat(path_.c_str(), &st) == 0;
}
