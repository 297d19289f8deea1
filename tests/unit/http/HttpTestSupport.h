#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "platform/HttpClient.h"
#include "testkit/server/ContentServer.h"

namespace httptest {

// Deterministic bytes that are not all alike, so a shifted or partial body is told apart.
inline std::string Bytes(size_t n, unsigned seed = 1) {
    std::string s(n, '\0');
    unsigned x = seed;
    for (auto& c : s) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 16);
    }
    return s;
}

inline void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A fresh folder under the system temp dir, removed with the object.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "glyphie-http-XXXXXX").string();
        path = mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// Polls until done; returns the number of polls (bounded so a hang fails instead of blocking).
inline int Drive(HttpClient& client, const HttpRequest& req, int maxPolls = 30000) {
    int polls = 0;
    while (!req.IsDone() && polls < maxPolls) {
        client.Poll();
        ++polls;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return polls;
}

// A content root with a few files and a secret just outside it, served on a free port.
class ServedRoot {
  public:
    static constexpr size_t kClipSize = 96 * 1024;
    static constexpr size_t kBigSize = 1024 * 1024;

    TempDir dir;
    std::filesystem::path root = dir.path / "root";
    std::string clip = Bytes(kClipSize, 7);
    std::string big = Bytes(kBigSize, 9);
    std::string secret = "top secret\n";
    ContentServer server{root.string()};
    int port = -1;

    ServedRoot() {
        WriteFile(root / "clip.mp4", clip);
        WriteFile(root / "big.bin", big);
        WriteFile(root / "sub" / "a.txt", "inner\n");
        WriteFile(dir.path / "secret.txt", secret);
        std::filesystem::create_symlink(dir.path / "secret.txt", root / "link.txt");
        port = server.Start(0);
    }
    std::string Url(const std::string& name) const { return server.BaseUrl() + name; }
};

// A self-signed certificate for 127.0.0.1 and its key, written into `dir` by the openssl
// command; false when it could not be made.
inline bool MakeSelfSignedCertificate(const TempDir& dir, std::string* cert, std::string* key) {
    *cert = (dir.path / "cert.pem").string();
    *key = (dir.path / "key.pem").string();
    const std::string cmd =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
        " -addext subjectAltName=IP:127.0.0.1 -keyout '" +
        *key + "' -out '" + *cert + "' > /dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

}  // namespace httptest
