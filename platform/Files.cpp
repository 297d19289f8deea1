/*
 * Reads and writes whole files, and works out where the app's data folder lies. A write goes
 * through a temporary file named after its target, the process id and a counter, and ends with a
 * rename. RemoveLeftovers relies on that same name pattern to tell which process made a stray
 * file, so the two must change together. Failures come back as return values and error texts;
 * nothing here throws on purpose.
 */
#include "platform/Files.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/Log.h"

namespace {

std::string Reason(const std::string& what, const std::string& path, int err) {
    return what + " " + path + ": " + std::strerror(err);
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// A bare name has no parent part: "a.txt" gives ".", while "/x/a.txt" gives "/x".
std::string FolderOf(const std::string& path) {
    std::string parent = std::filesystem::path(path).parent_path().string();
    return parent.empty() ? "." : parent;
}

// Closes on scope exit; Close() reports the close error for the write path.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return fd_; }
    // The descriptor is forgotten even when close fails, so the destructor cannot close a number
    // that another thread may have been given since.
    int Close() {
        int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }

  private:
    int fd_;
};

// One write may take only part of the data: if 60 of 100 bytes go through, the next round offers
// the remaining 40 from p + 60. On failure errno is left for the caller to read.
bool WriteFully(int fd, const char* p, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// A folder that cannot be made is only logged; the object still exists, and later writes report
// their own errors.
Files::Files(std::string dataDir) : dataDir_(std::move(dataDir)) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    if (ec) Log::Error("Files: could not create data folder " + dataDir_ + ": " + ec.message());
}

std::string Files::PathOf(const std::string& name) const {
    return dataDir_ + "/" + name;
}

// True for folders too, and false when the path cannot be looked up for whatever reason.
bool Files::Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool Files::WriteAllBytes(const std::string& path, const std::string& bytes, std::string* error) {
    return WriteAllBytes(path, bytes.data(), bytes.size(), error);
}

bool Files::WriteAllBytes(const std::string& path, const void* data, size_t size,
                          std::string* error) {
    // The counter keeps apart concurrent writes within the process, the process id those of
    // different processes. O_EXCL refuses a name that is already there.
    static std::atomic<unsigned> counter{0};
    const std::string tmp =
        path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);

    Fd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (fd.Get() < 0) {
        SetError(error, Reason("cannot create", tmp, errno));
        return false;
    }
    // The error number is passed by value, so it is taken before Close and unlink can change
    // errno.
    auto fail = [&](const std::string& what, int err) {
        SetError(error, Reason(what, tmp, err));
        if (fd.Get() >= 0) fd.Close();
        ::unlink(tmp.c_str());
        return false;
    };
    if (!WriteFully(fd.Get(), static_cast<const char*>(data), size))
        return fail("cannot write", errno);
    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // incomplete content.
    if (::fsync(fd.Get()) != 0) return fail("cannot sync", errno);
    // Closed by hand because some file systems report a failed write only here.
    if (fd.Close() != 0) return fail("cannot close", errno);
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(tmp.c_str());
        SetError(error, "cannot rename " + tmp + " to " + path + ": " + std::strerror(err));
        return false;
    }

    // The new content is in place; syncing the folder only makes the rename itself durable, so a
    // failure here is reported in the log but does not make the write fail.
    const std::string folder = FolderOf(path);
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // EINVAL means the file system cannot sync a folder, which is not worth a warning.
    if (dir.Get() < 0 || (::fsync(dir.Get()) != 0 && errno != EINVAL))
        Log::Warning(Reason("Files: cannot sync folder", folder, errno));
    return true;
}

// An empty file gives an empty string; an error midway gives nullopt, never the part read so far.
std::optional<std::string> Files::ReadAllBytes(const std::string& path) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0) return std::nullopt;
    std::string out;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd.Get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    return out;
}

void Files::RemoveLeftovers(const std::string& path, bool includeOwn) {
    namespace fs = std::filesystem;
    const std::string prefix = fs::path(path).filename().string() + ".tmp-";
    // At most nine digits, so the largest value, 999999999, fits both stol and a 32-bit pid_t.
    auto number = [](const std::string& s) {
        return !s.empty() && s.size() < 10 &&
               std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    std::error_code ec;
    for (fs::directory_iterator it(FolderOf(path), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        // "<pid>-<n>", as WriteAllBytes names them.
        const std::string rest = name.substr(prefix.size());
        // For a target "a.txt", the name "a.txt.tmp-412-7" leaves "412-7": process 412, write 7.
        // With "412-7-x" the second part is "7-x", which is no number, so the file is kept.
        const size_t dash = rest.find('-');
        if (dash == std::string::npos || !number(rest.substr(0, dash)) ||
            !number(rest.substr(dash + 1)))
            continue;
        // Signal 0 delivers nothing and only asks whether the process exists. Only ESRCH proves it
        // gone; a refusal for lack of permission means it is there.
        const pid_t pid = static_cast<pid_t>(std::stol(rest.substr(0, dash)));
        // Our own writes, and those of a process that is still running, may be in progress.
        if (pid == ::getpid() ? !includeOwn : (::kill(pid, 0) == 0 || errno != ESRCH)) continue;
        if (::unlink(it->path().c_str()) == 0)
            Log::Warning("Files: removed " + name + ", left by a write that was cut short");
    }
}

std::string Files::DefaultDataDir() {
    // Per the XDG base-directory rules a relative value is invalid and is ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/glyphie-abc";
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset; then the user database decides, and the current folder is the
    // last resort.
    if (!home || !*home) {
        const passwd* pw = ::getpwuid(::getuid());
        home = pw && pw->pw_dir ? pw->pw_dir : ".";
    }
    return std::string(home) + "/.local/share/glyphie-abc";
}
