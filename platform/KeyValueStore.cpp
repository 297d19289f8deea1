#include "platform/KeyValueStore.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

#include "platform/Files.h"
#include "platform/JsonReader.h"
#include "platform/Log.h"

using Json = nlohmann::ordered_json;

namespace {

// The stored form of an entry, or null (with why it is not kept) when the store does not hold
// that type or value.
Json Accepted(const Json& v, std::string& why) {
    if (v.is_string()) return v;
    if (!v.is_number()) {
        why = std::string(v.type_name()) + ", not an int or a string";
        return Json();
    }
    if (std::optional<int> n = JsonReader::ToInt(v)) return Json(*n);
    const bool fraction = v.is_number_float() && std::isfinite(v.get<double>()) &&
                          v.get<double>() != std::floor(v.get<double>());
    why = fraction ? "not a whole number" : "outside the int range";
    return Json();
}

// Writes the store through its spare file: the new text into "<path>.spare", which is synced,
// then swapped with the store in one step (renameat2 RENAME_EXCHANGE), then the folder synced.
// The store's name always holds a whole, synced file, as with a fresh file renamed over it,
// but no inode is created or freed: here that saves about a third of each flush (replacing a
// file frees the old one, which costs as much as a sync). The spare keeps the previous text
// and is overwritten by the next flush; a failed flush removes it. Returns false when a step
// failed or the exchange is not supported here; the caller then writes a new file instead.
bool WriteThroughSpare(const std::string& path, const std::string& text, std::string* error,
                       bool* unsupported) {
    const std::string spare = path + ".spare";
    auto fail = [&](const char* what, int err) {
        if (error) *error = std::string(what) + " " + spare + ": " + std::strerror(err);
        // A spare cut short is no use to the next flush and would only lie beside the store.
        ::unlink(spare.c_str());
        errno = err;
        return false;
    };
    const int fd = ::open(spare.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return fail("cannot open", errno);
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n =
            ::pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : EIO;
            ::close(fd);
            return fail("cannot write", err);
        }
        done += static_cast<size_t>(n);
    }
    // The size is part of what fdatasync keeps, so the shorter text never ends in old bytes.
    if (::ftruncate(fd, static_cast<off_t>(text.size())) != 0 || ::fdatasync(fd) != 0) {
        const int err = errno;
        ::close(fd);
        return fail("cannot sync", err);
    }
    if (::close(fd) != 0) return fail("cannot close", errno);
    if (::renameat2(AT_FDCWD, spare.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) != 0) {
        const int err = errno;
        if (err == EINVAL || err == ENOSYS || err == ENOTSUP) {
            *unsupported = true;
            return fail("cannot exchange", err);
        }
        // No store yet (the first flush): the spare becomes the store.
        if (err != ENOENT || ::rename(spare.c_str(), path.c_str()) != 0)
            return fail("cannot exchange", err == ENOENT ? errno : err);
    }
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const int dir =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool synced = dir >= 0 && ::fsync(dir) == 0;
    if (!synced && (dir < 0 || errno != EINVAL))
        Log::Warning("KeyValueStore: cannot sync folder " + folder + ": " + std::strerror(errno));
    if (dir >= 0) ::close(dir);
    // The spare is written over in place next time, which is safe only once this exchange is on
    // the disk; when that is not known, the next flush makes a new spare instead.
    if (!synced) ::unlink(spare.c_str());
    return true;
}

}  // namespace

KeyValueStore::KeyValueStore(std::string path) : path_(std::move(path)), log_(path_ + ".log") {
    Load();
}

KeyValueStore::~KeyValueStore() {
    // A clean close leaves the file whole for readers that know nothing of the log. A file
    // replaced by someone else meanwhile is theirs: the log's run is not over it any more.
    if (!log_.HoldsRecords() || !file_ || IdOf(path_) != file_) return;
    std::string error;
    if (!WriteFile(stored_, &error)) {
        Log::Warning("KeyValueStore: cannot write the log into the file: " + error);
        return;
    }
    log_.Restart(stored_);
    if (!log_.Mark(&error)) Log::Warning("KeyValueStore: cannot mark the log: " + error);
}

std::optional<KeyValueStore::FileId> KeyValueStore::IdOf(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileId{st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

void KeyValueStore::Load() {
    values_ = Json::object();
    dirty_ = false;
    stored_.clear();
    file_.reset();
    // A flush killed before its rename leaves its temporary file beside the store; nothing is
    // being written while the store loads, so this process's own go too.
    Files::RemoveLeftovers(path_, /*includeOwn=*/true);
    std::optional<std::string> bytes;
    if (Files::Exists(path_)) {
        bytes = Files::ReadAllBytes(path_);
        if (!bytes) Log::Error("KeyValueStore: cannot read " + path_ + ": " + std::strerror(errno));
    }
    // Without a file the log is not read over anything: a run is always over a file.
    std::optional<std::string> logged = log_.Replay(bytes.value_or(""));
    if (!bytes) {
        log_.Restart("");
        return;
    }
    file_ = IdOf(path_);
    std::string why;
    std::optional<Json> parsed;
    if (logged) {
        parsed = JsonReader::Parse<Json>(*logged, &why);
        if (parsed && parsed->is_object()) {
            stored_ = std::move(*logged);
        } else {
            Log::Error("KeyValueStore: unreadable record in " + log_.Path() + ", reading " + path_ +
                       " alone");
            log_.Restart(*bytes);
            parsed.reset();
        }
    }
    if (!parsed) {
        parsed = JsonReader::Parse<Json>(*bytes, &why);
        if (!parsed) {
            SetAside(why);
            file_.reset();
            return;
        }
        stored_ = std::move(*bytes);
    }
    Json& doc = *parsed;
    if (!doc.is_object()) {
        SetAside(std::string("top level is ") + doc.type_name() + ", not an object");
        stored_.clear();
        file_.reset();
        return;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        std::string why;
        Json v = Accepted(it.value(), why);
        if (v.is_null()) {
            Log::Warning("KeyValueStore: skipped key \"" + it.key() + "\" in " + path_ + ": " +
                         why + " (" + JsonReader::Describe(it.value()) + ")");
            continue;
        }
        values_[it.key()] = std::move(v);
    }
}

void KeyValueStore::SetAside(const std::string& why) {
    std::string aside;
    for (int n = 1;; ++n) {
        aside = path_ + ".corrupt-" + std::to_string(n);
        if (!Files::Exists(aside)) break;
    }
    if (std::rename(path_.c_str(), aside.c_str()) == 0) {
        Log::Error("KeyValueStore: damaged file " + path_ + " (" + why + "); moved to " + aside +
                   ", starting empty");
    } else {
        Log::Error("KeyValueStore: damaged file " + path_ + " (" + why +
                   "); could not move it to " + aside + ": " + std::strerror(errno) +
                   "; starting empty");
    }
}

bool KeyValueStore::HasKey(const std::string& key) const {
    return values_.contains(key);
}

int KeyValueStore::GetInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    return it != values_.end() && it->is_number_integer() ? it->get<int>() : defaultValue;
}

std::string KeyValueStore::GetString(const std::string& key,
                                     const std::string& defaultValue) const {
    auto it = values_.find(key);
    return it != values_.end() && it->is_string() ? it->get<std::string>() : defaultValue;
}

void KeyValueStore::Set(const std::string& key, Json value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (*it == value) return;
        *it = std::move(value);
    } else {
        values_[key] = std::move(value);
    }
    dirty_ = true;
}

void KeyValueStore::SetInt(const std::string& key, int value) {
    Set(key, Json(value));
}

void KeyValueStore::AddInt(const std::string& key, int by) {
    int sum = 0;
    if (__builtin_add_overflow(GetInt(key, 0), by, &sum))
        sum = by > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    SetInt(key, sum);
}

void KeyValueStore::SetString(const std::string& key, std::string value) {
    Set(key, Json(std::move(value)));
}

void KeyValueStore::DeleteKey(const std::string& key) {
    if (values_.erase(key) > 0) dirty_ = true;
}

void KeyValueStore::DeleteAll() {
    if (values_.empty()) return;
    values_ = Json::object();
    dirty_ = true;
}

bool KeyValueStore::WriteFile(const std::string& text, std::string* error) {
    error->clear();
    bool written = !spareUnsupported_ && WriteThroughSpare(path_, text, error, &spareUnsupported_);
    // A file system without the exchange, a spare that is not a plain file, a full disk: a new
    // file renamed over the store, whose error (if it fails too) is the one reported.
    if (!written) {
        error->clear();
        written = Files::WriteAllBytes(path_, text, error);
    }
    file_ = written ? IdOf(path_) : std::nullopt;
    return written;
}

bool KeyValueStore::WriteFileOverLog(const std::string& text, std::string* error) {
    if (log_.HoldsRecords()) {
        if (!WriteFile(stored_, error)) return false;
        log_.Restart(stored_);
    }
    if (log_.Exists() && !log_.Mark(error) && !log_.Remove(error)) return false;
    if (!WriteFile(text, error)) return false;
    log_.Restart(text);
    return true;
}

bool KeyValueStore::Store(const std::string& text, std::string* error) {
    // The log continues only over the file this store last read or wrote.
    if (file_ && IdOf(path_) == file_) {
        StoreLog::Result r = log_.Append(text, error);
        if (r == StoreLog::Result::Full && log_.HoldsRecords()) {
            // The log's last text goes into the file, and the next run starts over it.
            if (!WriteFile(stored_, error)) return false;
            log_.Restart(stored_);
            r = log_.Append(text, error);
        }
        if (r == StoreLog::Result::Written) return true;
        if (r == StoreLog::Result::Failed) {
            // Said once a store: the file is written instead, two syncs a flush where one would
            // do. When that fails too, its error is the one reported.
            const std::string logError = *error;
            if (!WriteFileOverLog(text, error)) return false;
            if (!logFailed_)
                Log::Warning("KeyValueStore: " + logError + "; writing " + path_ + " instead");
            logFailed_ = true;
            return true;
        }
    }
    return WriteFileOverLog(text, error);
}

bool KeyValueStore::Flush() {
    if (!dirty_) {
        failedFlushes_ = 0;
        return true;
    }
    // Invalid UTF-8 in a string would make dump() throw; it is written replaced instead.
    std::string text = values_.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
    std::string error;
    if (!Store(text, &error)) {
        // Retried every second while it lasts: one error line, not one a second.
        if (failedFlushes_++ == 0) Log::Error("KeyValueStore: flush failed: " + error);
        return false;
    }
    if (failedFlushes_ > 0)
        Log::Warning("KeyValueStore: flushed " + path_ + " after " +
                     std::to_string(failedFlushes_) + " failed attempts");
    failedFlushes_ = 0;
    stored_ = std::move(text);
    dirty_ = false;
    return true;
}

void KeyValueStore::Reload() {
    Load();
}

std::vector<std::string> KeyValueStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (auto it = values_.begin(); it != values_.end(); ++it) keys.push_back(it.key());
    return keys;
}
