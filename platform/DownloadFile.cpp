#include "platform/DownloadFile.h"

#include <fcntl.h>
#include <fmt/format.h>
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

#include "platform/CryptoLibrary.h"

namespace {
// Above the numbers Files::WriteAllBytes gives its own temporary files, and under ten digits.
std::atomic<long> counter{100000000};
// Writeback of the body is started every this many bytes while it arrives, so that the disk
// writes during the transfer and the sync at the end waits for the last stretch only (it
// waited for the whole clip, a third of a 50 MB download's time). The hash thread starts it,
// behind its hashing: on the transfer thread it cost a tenth of the transfer (ext4 allocates
// the blocks in that call).
constexpr long long kWritebackBytes = 1024 * 1024;
// The pieces libcurl hands over are 16 KB whatever its receive buffer; gathered into writes of
// this size (a stage) the file takes them in half the time (smaller writes cost per call,
// larger ones gained nothing more).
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
    // Null when libcrypto cannot be loaded: nothing is hashed and Final gives "".
    const CryptoLibrary* crypto = CryptoLibrary::Load();
    EVP_MD_CTX* ctx = crypto ? crypto->MD_CTX_new() : nullptr;
    bool finished = false;
    std::string hex;
    Hash() {
        if (ctx) crypto->DigestInit_ex(ctx, crypto->sha256(), nullptr);
    }
    ~Hash() {
        if (ctx) crypto->MD_CTX_free(ctx);
    }
    void Update(const void* d, size_t n) {
        if (ctx) crypto->DigestUpdate(ctx, d, n);
    }
    std::string Final() {
        if (!finished && ctx) {
            unsigned char md[EVP_MAX_MD_SIZE];
            unsigned n = 0;
            if (crypto->DigestFinal_ex(ctx, md, &n) == 1) hex = Hex(md, n);
            finished = true;
        }
        return hex;
    }
};

// Hashes the body on a thread of its own while the transfer thread goes on receiving (hashing
// took a fifth of a download's time there), from the very stages the transfer thread has
// written to the file, in turn: no copy, and the bytes are still in the cache. The stages and
// the hash are made here, on the owning thread, so that the hash thread allocates nothing and
// glibc gives it no malloc arena of its own; they are one mapping of their own, so that they
// leave with the file (from malloc they could stay in the transfer thread's arena).
struct DownloadFile::Hasher {
    // The transfer thread fills one while the hash thread works through those before it; two
    // made a 50 MB download a tenth slower, four were a little faster than three.
    static constexpr int kStages = 4;

    Hash hash;
    const int fd;  // the file's, only to start writeback; it outlives the thread
    char* stages = nullptr;
    std::mutex mu;
    std::condition_variable toHasher;
    std::condition_variable toWriter;
    // Stages handed over and stages hashed, counted from the first; both guarded by mu.
    long long filled = 0;
    long long hashed = 0;
    size_t sizes[kStages] = {};  // of the stages handed over
    bool finishing = false;
    bool stopping = false;
    std::thread thread;

    explicit Hasher(int fileFd) : fd(fileFd) {}
    static std::unique_ptr<Hasher> Make(int fileFd) {
        auto h = std::make_unique<Hasher>(fileFd);
        void* p = ::mmap(nullptr, kStages * kStageBytes, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return nullptr;
        h->stages = static_cast<char*>(p);
        h->thread = std::thread([raw = h.get()] { raw->Run(); });
        return h;
    }
    ~Hasher() {
        {
            std::lock_guard lock(mu);
            stopping = true;
        }
        toHasher.notify_all();
        if (thread.joinable()) thread.join();
        if (stages) ::munmap(stages, kStages * kStageBytes);
    }
    char* Stage(long long n) { return stages + (n % kStages) * kStageBytes; }
    // The stage to fill next, once the hash thread is done with what it held before.
    char* NextStage() {
        std::unique_lock lock(mu);
        toWriter.wait(lock, [&] { return filled - hashed < kStages; });
        return Stage(filled);
    }
    // The stage NextStage gave, now written to the file with `size` bytes.
    void HandOver(size_t size) {
        {
            std::lock_guard lock(mu);
            sizes[filled % kStages] = size;
            ++filled;
        }
        toHasher.notify_one();
    }
    // Waits until every stage handed over is hashed.
    std::string Finish() {
        {
            std::lock_guard lock(mu);
            finishing = true;
        }
        toHasher.notify_one();
        thread.join();
        return hash.Final();
    }
    void Run() {
        long long bytes = 0;
        long long flushedTo = 0;  // writeback of the bytes before this offset has been started
        for (;;) {
            const char* data = nullptr;
            size_t size = 0;
            {
                std::unique_lock lock(mu);
                toHasher.wait(lock, [&] { return stopping || finishing || filled > hashed; });
                if (stopping || filled == hashed) return;
                data = Stage(hashed);
                size = sizes[hashed % kStages];
            }
            hash.Update(data, size);
            {
                std::lock_guard lock(mu);
                ++hashed;
            }
            toWriter.notify_one();
            bytes += static_cast<long long>(size);
            if (bytes - flushedTo >= kWritebackBytes) {
                // Only starts the writes; durability still comes from the fsync in Seal.
                ::sync_file_range(fd, flushedTo, bytes - flushedTo, SYNC_FILE_RANGE_WRITE);
                flushedTo = bytes;
            }
        }
    }
};

DownloadFile::DownloadFile() = default;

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
    hasher_ = Hasher::Make(fd_);
    if (!hasher_) {
        if (error) *error = fmt::format("no memory to write {}", tmp_);
        Discard();
        return false;
    }
    return true;
}

bool DownloadFile::Write(const char* data, size_t size, std::string* error) {
    if (fd_ < 0 || writeFailed_) return false;
    written_ += static_cast<long long>(size);
    while (size > 0) {
        if (!stage_) stage_ = hasher_->NextStage();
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
    if (fd_ < 0 || writeFailed_) return false;
    size_t done = 0;
    while (done < staged_) {
        const ssize_t n = ::write(fd_, stage_ + done, staged_ - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Part of the stage may be in the file, so nothing after it would match the hash.
            writeFailed_ = true;
            const int err = n < 0 ? errno : ENOSPC;
            if (error) *error = fmt::format("cannot write {}: {}", tmp_, std::strerror(err));
            return false;
        }
        done += static_cast<size_t>(n);
    }
    if (staged_ > 0) hasher_->HandOver(staged_);
    stage_ = nullptr;
    staged_ = 0;
    return true;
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
    // Every byte is in the file now: it syncs while the hash thread works through the last
    // stages (the hash lags the network by up to all of them, and the two waits were a quarter
    // of a 2 MB download).
    const int synced = ::fsync(fd_) == 0 ? 0 : errno;
    const std::string sha = hasher_->Finish();
    hasher_.reset();
    if (!expectSha256.empty() && sha.empty()) {
        std::string cannot = "no hash";
        CryptoLibrary::Load(&cannot);
        return fail("cannot check the SHA-256: " + cannot);
    }
    if (!expectSha256.empty() && sha != expectSha256)
        return fail(fmt::format("SHA-256 {} does not match the declared {}", sha, expectSha256));
    if (synced != 0) return fail(fmt::format("cannot sync {}: {}", tmp_, std::strerror(synced)));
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
    stage_ = nullptr;
    staged_ = 0;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!tmp_.empty()) ::unlink(tmp_.c_str());
    tmp_.clear();
}
