#include "platform/Log.h"

#include <cstdio>

namespace {
struct LogState {
    bool enabled = true;
    bool toStderr = true;
    std::FILE* file = nullptr;
    std::vector<LogLine> memory;
};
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

void Log::Write(LogLevel level, const std::string& text) {
    std::lock_guard lock(Mutex());
    auto& s = State();
    s.memory.push_back({level, text});
    if (!s.enabled) return;
    if (s.toStderr) std::fprintf(stderr, "[%s] %s\n", LevelName(level), text.c_str());
    if (s.file) {
        std::fprintf(s.file, "[%s] %s\n", LevelName(level), text.c_str());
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

void Log::SetFile(const std::string& path) {
    std::lock_guard lock(Mutex());
    auto& s = State();
    if (s.file) std::fclose(s.file);
    s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

std::vector<LogLine> Log::Memory() {
    std::lock_guard lock(Mutex());
    return State().memory;
}

size_t Log::MemorySize() {
    std::lock_guard lock(Mutex());
    return State().memory.size();
}

std::vector<LogLine> Log::MemorySince(size_t from) {
    std::lock_guard lock(Mutex());
    auto& m = State().memory;
    if (from >= m.size()) return {};
    return {m.begin() + static_cast<std::ptrdiff_t>(from), m.end()};
}

void Log::ClearMemory() {
    std::lock_guard lock(Mutex());
    State().memory.clear();
}

bool Log::Contains(const std::string& part, size_t from) {
    std::lock_guard lock(Mutex());
    auto& m = State().memory;
    for (size_t i = from; i < m.size(); ++i)
        if (m[i].text.find(part) != std::string::npos) return true;
    return false;
}
