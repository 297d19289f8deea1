/*
 * Keeps one process-wide log state behind one mutex: Write stores a line in memory and then, if
 * output is on, sends it to stderr and the file. The functions that touch the state lock for
 * themselves, and the mutex is not recursive, so none of them may call another while holding it.
 * Readers get copies, which stay usable after the lock is gone.
 */
#include "platform/Log.h"

#include <cstdio>
#include <deque>

namespace {
struct LogState {
    bool enabled = true;
    bool toStderr = true;
    bool verbose = false;
    std::FILE* file = nullptr;
    // The newest lines only, so an app that runs for hours does not grow; positions count
    // every line ever written, so readers holding a position stay right after old lines go.
    std::deque<LogLine> memory;
    size_t dropped = 0;
};
constexpr size_t kMemoryLines = 100000;
LogState& State() {
    static LogState s;
    return s;
}
const char* LevelName(LogLevel l) {
    switch (l) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}
}  // namespace

std::mutex& Log::Mutex() {
    static std::mutex m;
    return m;
}

void Log::Write(LogLevel level, const std::string& text, bool marker) {
    std::lock_guard lock(Mutex());
    auto& s = State();
    s.memory.push_back({level, text, marker});
    // One line comes in per call, so dropping one is enough to hold the cap.
    if (s.memory.size() > kMemoryLines) {
        s.memory.pop_front();
        ++s.dropped;
    }
    if (!s.enabled) return;
    if (s.toStderr && (!marker || s.verbose))
        std::fprintf(stderr, "[%s] %s\n", LevelName(level), text.c_str());
    if (s.file) {
        std::fprintf(s.file, "[%s] %s\n", LevelName(level), text.c_str());
        // Flushed per line, so the file is up to date even if the process dies right after.
        std::fflush(s.file);
    }
}

void Log::SetEnabled(bool on) {
    std::lock_guard lock(Mutex());
    State().enabled = on;
}

bool Log::Enabled() {
    std::lock_guard lock(Mutex());
    return State().enabled;
}

void Log::SetStderr(bool on) {
    std::lock_guard lock(Mutex());
    State().toStderr = on;
}

void Log::SetVerbose(bool on) {
    std::lock_guard lock(Mutex());
    State().verbose = on;
}

void Log::SetFile(const std::string& path) {
    std::lock_guard lock(Mutex());
    auto& s = State();
    if (s.file) std::fclose(s.file);
    // When the file cannot be opened this is null, and logging goes on without a file.
    s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

std::vector<LogLine> Log::Memory() {
    std::lock_guard lock(Mutex());
    auto& m = State().memory;
    return {m.begin(), m.end()};
}

size_t Log::MemorySize() {
    std::lock_guard lock(Mutex());
    return State().dropped + State().memory.size();
}

std::vector<LogLine> Log::MemorySince(size_t from) {
    std::lock_guard lock(Mutex());
    auto& s = State();
    // Turns a position into an index: with 5 lines dropped, 7 means index 2, and 3 means 0, the
    // oldest line still held.
    const size_t start = from > s.dropped ? from - s.dropped : 0;
    if (start >= s.memory.size()) return {};
    return {s.memory.begin() + static_cast<std::ptrdiff_t>(start), s.memory.end()};
}

void Log::ClearMemory() {
    std::lock_guard lock(Mutex());
    auto& s = State();
    // Positions count from 0 again, so one taken before this call no longer fits.
    s.dropped = 0;
    s.memory.clear();
}

bool Log::Contains(const std::string& part, size_t from) {
    std::lock_guard lock(Mutex());
    auto& s = State();
    for (size_t i = from > s.dropped ? from - s.dropped : 0; i < s.memory.size(); ++i)
        if (s.memory[i].text.find(part) != std::string::npos) return true;
    return false;
}
