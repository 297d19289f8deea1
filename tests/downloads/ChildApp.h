#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// The download child (glyphie-download-child) as a separate process, so that it can be
// killed for real. Its output goes to a file beside the test's data folder.
class ChildApp {
  public:
    ChildApp() = default;
    ChildApp(const ChildApp&) = delete;
    ChildApp& operator=(const ChildApp&) = delete;
    ~ChildApp() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            Wait(std::chrono::seconds(30));
        }
    }

    bool Start(const std::vector<std::string>& args, const std::string& outputFile) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const int rc = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) pid_ = -1;
        return rc == 0;
    }

    void Kill() {
        if (pid_ > 0) ::kill(pid_, SIGKILL);
    }

    bool Running() {
        if (pid_ <= 0) return false;
        int status = 0;
        const pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            status_ = status;
            pid_ = -1;
            return false;
        }
        return true;
    }

    // The wait status, or -1 when it has not ended within `timeout` (it is then killed).
    int Wait(std::chrono::milliseconds timeout) {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (Running()) {
            if (std::chrono::steady_clock::now() > end) {
                Kill();
                Wait(std::chrono::seconds(30));
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return status_;
    }

  private:
    pid_t pid_ = -1;
    int status_ = 0;
};
