/*
 * Runs nginx as a child process for tests that need real HTTP over loopback. The constructor does
 * all the work: it picks a port, writes a configuration, forks and waits for a connection, up to
 * three times. port_ turns positive only after success, so callers check Running before they use
 * BaseUrl. The destructor ends the child and waits for it, and only then does the temporary folder
 * go.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "unit/util/TempDir.h"

// Debian's nginx serving a plain folder on a free loopback port, in the foreground, with a
// generated configuration and every file it writes kept in a temporary folder. Stopped (and
// waited for) with the object; it also ends if the test process dies.
class NginxServer {
  public:
    // The nginx binary, or "" when it is not installed.
    static std::string Binary() {
        for (const char* p : {"/usr/sbin/nginx", "/usr/local/sbin/nginx"})
            if (access(p, X_OK) == 0) return p;
        return "";
    }

    // Failure is reported through Running alone: without a binary, or after three failed attempts,
    // port_ stays at -1.
    explicit NginxServer(const std::string& root) {
        const std::string binary = Binary();
        if (binary.empty()) return;
        for (int attempt = 0; attempt < 3 && port_ < 0; ++attempt) {
            // A new port for each attempt, since another process may take the last one before
            // nginx binds it.
            const int port = FreePort();
            WriteConfig(root, port);
            if (Launch(binary) && WaitUntilServing(port)) {
                port_ = port;
            } else {
                // Ends a child that runs but never answered; if it has already exited, this only
                // resets the fields.
                Stop();
            }
        }
    }
    ~NginxServer() { Stop(); }
    // A copy would signal and wait for the same child a second time.
    NginxServer(const NginxServer&) = delete;
    NginxServer& operator=(const NginxServer&) = delete;

    bool Running() const { return port_ > 0; }
    int Port() const { return port_; }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    std::string ErrorLog() const {
        std::ifstream in(dir_ / "error.log");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

  private:
    static int FreePort() {
        // The address leaves the port at 0, so the kernel chooses a free one and getsockname tells
        // which. Closing the socket releases it for nginx. Returns -1 if either call fails.
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        int port = -1;
        if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            port = ntohs(addr.sin_port);
        close(s);
        return port;
    }

    void WriteConfig(const std::string& root, int port) {
        const std::string d = dir_.Path();
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before nginx reads it. "daemon off" keeps the server in the forked process;
        // otherwise pid_ would name a process that has already exited.
        std::ofstream(d + "/nginx.conf")
            << "daemon off;\n"
            << "worker_processes 1;\n"
            << "pid " << d << "/nginx.pid;\n"
            << "error_log " << d << "/error.log;\n"
            << "events {}\n"
            << "http {\n"
            << "  access_log off;\n"
            << "  client_body_temp_path " << d << "/body;\n"
            << "  proxy_temp_path " << d << "/proxy;\n"
            << "  fastcgi_temp_path " << d << "/fastcgi;\n"
            << "  uwsgi_temp_path " << d << "/uwsgi;\n"
            << "  scgi_temp_path " << d << "/scgi;\n"
            << "  types { video/mp4 mp4; video/webm webm; application/json json; }\n"
            << "  server { listen 127.0.0.1:" << port << "; root " << root << "; }\n"
            << "}\n";
    }

    bool Launch(const std::string& binary) {
        // All strings are built before the fork, which leaves the child little to do before it
        // becomes nginx.
        const std::string conf = dir_ / "nginx.conf", prefix = dir_.Path() + "/",
                          log = dir_ / "error.log";
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            // The death signal covers only a parent that dies after the prctl call; a changed
            // parent id shows that it died before.
            if (getppid() != parent) _exit(127);
            execl(binary.c_str(), binary.c_str(), "-c", conf.c_str(), "-p", prefix.c_str(), "-e",
                  log.c_str(), static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit skips the exit handlers and buffered output
            // copied from the test process.
            _exit(127);
        }
        return pid_ > 0;
    }

    // Until a connection is taken, or nginx has exited (a taken port, a bad configuration).
    bool WaitUntilServing(int port) {
        // 500 tries with pauses of 10 ms allow about 5 s.
        for (int i = 0; i < 500; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                // The child has been reaped, so its id may be reused; clearing it keeps Stop from
                // signalling a stranger.
                pid_ = -1;
                return false;
            }
            const int s = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_port = htons(static_cast<uint16_t>(port));
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            const bool up = connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
            close(s);
            if (up) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Can be called repeatedly: without a child it only resets the fields. The wait leaves no
    // zombie behind and ensures nginx no longer uses the folder.
    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
        port_ = -1;
    }

    TempDir dir_;
    pid_t pid_ = -1;
    int port_ = -1;
};
