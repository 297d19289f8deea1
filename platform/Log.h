#pragma once

#include <fmt/format.h>

#include <mutex>
#include <string>
#include <vector>

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
    bool marker = false;  // written by Progress
};

// The app's diagnostic log. Output can be switched off as a whole (the app starts with it off
// until its start-up routine opens the first screen); the memory sink always records, so flows
// and tests can read what was written even while output is off.
class Log {
  public:
    static void Info(const std::string& text) { Write(LogLevel::Info, text); }
    static void Warning(const std::string& text) { Write(LogLevel::Warning, text); }
    static void Error(const std::string& text) { Write(LogLevel::Error, text); }
    // A progress marker: a plain line of normal play that the app writes at error level
    // ("Video prepare", the path of a clip just cached). The file and memory sinks hold it
    // like any error line; the stderr sink shows it only when verbose, so a person at the
    // console does not read normal play as failures.
    static void Progress(const std::string& text) { Write(LogLevel::Error, text, true); }
    static void Write(LogLevel level, const std::string& text, bool marker = false);

    // Output to the stderr and file sinks; the memory sink is not affected.
    static void SetEnabled(bool on);
    static bool Enabled();
    static void SetStderr(bool on);
    // Whether the stderr sink shows progress markers too (off unless set).
    static void SetVerbose(bool on);
    // Appends to this file (empty path: no file sink).
    static void SetFile(const std::string& path);

    static std::vector<LogLine> Memory();
    static size_t MemorySize();
    // Lines from position `from` on (position as given by MemorySize()).
    static std::vector<LogLine> MemorySince(size_t from);
    static void ClearMemory();
    static bool Contains(const std::string& part, size_t from = 0);

  private:
    static std::mutex& Mutex();
};
