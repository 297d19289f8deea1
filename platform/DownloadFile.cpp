#include "platform/DownloadFile.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <openssl/evp.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace {
// Above the numbers Files::WriteAllBytes gives its own temporary files, and under ten digits.
std::atomic<long> counter{100000000};
// Writeback of the body is started every this many bytes while it arrives, so that the disk
// writes during the transfer and the sync at the end waits for the last stretch only (it
// waited for the whole clip, a third of a 50 MB download's time). The hash thread starts it,
// behind its reads: on the transfer thread it cost a tenth of the transfer (ext4 allocates the
// blocks in that call).
constexpr long long kWritebackBytes = 1024 * 1024;
// The pieces libcurl hands over are 16 KB whatever its receive buffer; gathered into writes of
// this size the file takes them in half the time (smaller writes cost per call, larger ones
// gained nothing more).
constexpr size_t kStageBytes = 256 * 1024;

std::string Hex(const unsigned char* d, unsigned n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < n; ++i) {
        out += digits[d[i] >> 4];
        out += digits[d[i] & 15];
    }
    return out;
}
}  // namespace

struct DownloadFile::Hash {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    bool finished = false;
    std::string hex;
    Hash() { EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr); }
    ~Hash() { EVP_MD_CTX_free(ctx); }
    void Update(const void* d, size_t n) { EVP_DigestUpdate(ctx, d, n); }
    std::string Final() {
        if (!finished) {
            unsigned char md[EVP_MAX_MD_SIZE];
            unsigned n = 0;
            EVP_DigestFinal_ex(ctx, md, &n);
            hex = Hex(md, n);
            finished = true;
        }
        return hex;
    }
};

// Hashes the temporary file through a read descriptor of its own, up to what has been written,
// while the transfer thread goes on receiving: hashing took a fifth of a download's time there.
// The bytes are read back from the page cache, so nothing is queued between the two threads;
// the one read buffer is made here, on the owning thread, so that the hash thread allocates
// nothing and glibc gives it no malloc arena of its own.
struct DownloadFile::Hasher {
    // Larger reads were no faster (the copy from the page cache is the cost) and cost memory.
    static constexpr size_t kReadBytes = 64 * 1024;

    Hash hash;
    const int fd;
    std::vector<char> buf = std::vector<char>(kReadBytes);
    std::mutex mu;
    std::condition_variable cv;
    long long written = 0;  // guarded by mu
    bool finishing = false;
    bool stopping = false;
    bool failed = false;  // read by others only after the thread has ended
    std::thread thread;

    explicit Hasher(int readFd) : fd(readFd), thread([this] { Run(); }) {}
    ~Hasher() {
        {
            std::lock_guard lock(mu);
            stopping = true;
        }
        cv.notify_all();
        if (thread.joinable()) thread.join();
        ::close(fd);
    }
    void Wrote(long long total) {
        {
            std::lock_guard lock(mu);
            written = total;
        }
        cv.notify_one();
    }
    // Waits until everything written is hashed; false when the file could not be read back.
    bool Finish(std::string* hex) {
        {
            std::lock_guard lock(mu);
            finishing = true;
        }
        cv.notify_one();
        thread.join();
        if (failed) return false;
        *hex = hash.Final();
        return true;
    }
    void Run() {
        long long hashed = 0;
        long long flushedTo = 0;  // writeback of the bytes before this offset has been started
        for (;;) {
            long long upTo = 0;
            {
                std::unique_lock lock(mu);
                cv.wait(lock, [&] { return stopping || finishing || written > hashed; });
                if (stopping) return;
                upTo = written;
                if (hashed >= upTo && finishing) return;
            }
            while (hashed < upTo) {
                const size_t want = static_cast<size_t>(
                    std::min<long long>(static_cast<long long>(buf.size()), upTo - hashed));
                const ssize_t n = ::pread(fd, buf.data(), want, static_cast<off_t>(hashed));
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) {
                    failed = true;
                    return;
                }
                hash.Update(buf.data(), static_cast<size_t>(n));
                hashed += n;
            }
            if (hashed - flushedTo >= kWritebackBytes) {
                // Only starts the writes; durability still comes from the fsync in Seal.
                ::sync_file_range(fd, flushedTo, hashed - flushedTo, SYNC_FILE_RANGE_WRITE);
                flushedTo = hashed;
            }
        }
    }
};

DownloadFile::DownloadFile() : hash_(std::make_unique<Hash>()) {}

DownloadFile::~DownloadFile() {
    Discard();
}

std::string DownloadFile::Sha256Hex(const std::string& bytes) {
    Hash h;
    h.Update(bytes.data(), bytes.size());
    return h.Final();
}

bool DownloadFile::Open(const std::string& target, std::string* error) {
    target_ = target;
    tmp_ = target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    fd_ = ::open(tmp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        if (error) *error = fmt::format("cannot create {}: {}", tmp_, std::strerror(errno));
        tmp_.clear();
        return false;
    }
    // Without a read descriptor the transfer thread hashes as it writes.
    const int readFd = ::open(tmp_.c_str(), O_RDONLY | O_CLOEXEC);
    if (readFd >= 0) hasher_ = std::make_unique<Hasher>(readFd);
    return true;
}

bool DownloadFile::Write(const char* data, size_t size, std::string* error) {
    if (fd_ < 0) return false;
    if (!hasher_) hash_->Update(data, size);
    written_ += static_cast<long long>(size);
    while (size > 0) {
        if (staged_ == 0 && size >= kStageBytes) return WriteOut(data, size, error);
        if (!stage_) {
            void* p = ::mmap(nullptr, kStageBytes, PROT_READ | PROT_WRITE,
                             MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            // Without a stage every piece is written as it comes.
            if (p == MAP_FAILED) return WriteOut(data, size, error);
            stage_ = static_cast<char*>(p);
        }
        const size_t n = std::min(size, kStageBytes - staged_);
        std::memcpy(stage_ + staged_, data, n);
        staged_ += n;
        data += n;
        size -= n;
        if (staged_ == kStageBytes && !Flush(error)) return false;
    }
    return true;
}

bool DownloadFile::Flush(std::string* error) {
    const size_t n = staged_;
    staged_ = 0;
    return n == 0 || WriteOut(stage_, n, error);
}

bool DownloadFile::WriteOut(const char* data, size_t size, std::string* error) {
    if (fd_ < 0) return false;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd_, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : ENOSPC;
            if (error) *error = fmt::format("cannot write {}: {}", tmp_, std::strerror(err));
            return false;
        }
        done += static_cast<size_t>(n);
    }
    inFile_ += static_cast<long long>(size);
    if (hasher_) hasher_->Wrote(inFile_);
    return true;
}

void DownloadFile::FreeStage() {
    if (stage_) ::munmap(stage_, kStageBytes);
    stage_ = nullptr;
    staged_ = 0;
}

std::string DownloadFile::FinishHash() {
    if (hasher_) {
        hashFailed_ = !hasher_->Finish(&finishedHash_);
        hasher_.reset();
        return finishedHash_;
    }
    if (finishedHash_.empty() && !hashFailed_) finishedHash_ = hash_->Final();
    return finishedHash_;
}

bool DownloadFile::Seal(long long expectBytes, const std::string& expectSha256,
                        std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        Discard();
        return false;
    };
    if (fd_ < 0) return fail("no file to put in place");
    if (expectBytes >= 0 && written_ != expectBytes)
        return fail(fmt::format("received {} bytes, {} declared", written_, expectBytes));
    std::string why;
    if (!Flush(&why)) return fail(why);
    FreeStage();
    const std::string sha = FinishHash();
    if (hashFailed_) return fail(fmt::format("cannot read back {} to hash it", tmp_));
    if (!expectSha256.empty() && sha != expectSha256)
        return fail(fmt::format("SHA-256 {} does not match the declared {}", sha, expectSha256));
    if (::fsync(fd_) != 0)
        return fail(fmt::format("cannot sync {}: {}", tmp_, std::strerror(errno)));
    ::close(fd_);
    fd_ = -1;
    return true;
}

bool DownloadFile::Place(std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        Discard();
        return false;
    };
    if (tmp_.empty() || fd_ >= 0) return fail("no sealed file to put in place");
    if (::rename(tmp_.c_str(), target_.c_str()) != 0)
        return fail(fmt::format("cannot rename {} to {}: {}", tmp_, target_, std::strerror(errno)));
    tmp_.clear();
    const std::string folder = std::filesystem::path(target_).parent_path().string();
    const int dir =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

void DownloadFile::Discard() {
    hasher_.reset();
    FreeStage();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!tmp_.empty()) ::unlink(tmp_.c_str());
    tmp_.clear();
}
