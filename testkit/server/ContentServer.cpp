#include "testkit/server/ContentServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/Log.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kChunk = 64 * 1024;
// Slow mode: 8 KB every 40 ms is about 200 KB/s.
constexpr size_t kSlowChunk = 8 * 1024;
constexpr std::chrono::milliseconds kSlowPause{40};
constexpr size_t kStallFirstChunk = 4096;

std::string ContentType(const fs::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static const std::pair<const char*, const char*> kTypes[] = {
        {".mp4", "video/mp4"},  {".webm", "video/webm"},     {".mkv", "video/x-matroska"},
        {".ogv", "video/ogg"},  {".mov", "video/quicktime"}, {".json", "application/json"},
        {".txt", "text/plain"}, {".html", "text/html"},      {".png", "image/png"},
        {".jpg", "image/jpeg"}, {".jpeg", "image/jpeg"},     {".wav", "audio/wav"},
        {".ogg", "audio/ogg"},  {".mp3", "audio/mpeg"},
    };
    for (const auto& [e, type] : kTypes)
        if (ext == e) return type;
    return "application/octet-stream";
}

std::optional<std::string> ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return std::move(out).str();
}

fs::path CanonicalRoot(const std::string& root) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(root, ec), ec);
    if (ec) p = fs::absolute(root);
    // A trailing slash leaves an empty last component that would break the prefix test.
    if (!p.has_filename() && p.has_parent_path()) p = p.parent_path();
    return p;
}

}  // namespace

ContentServer::ContentServer(std::string root) : root_(CanonicalRoot(root)) {}

ContentServer::~ContentServer() {
    Stop();
}

int ContentServer::Start(int port) {
    if (server_) {
        Log::Error("content-server: already running on port " + std::to_string(port_));
        return -1;
    }
    {
        std::lock_guard lock(mutex_);
        stopping_ = false;
    }
    listenEnded_ = false;
    server_ = std::make_unique<httplib::Server>();
    // Short keep-alive and write timeouts so Stop() is not held up by idle or vanished clients.
    server_->set_keep_alive_timeout(1);
    server_->set_write_timeout(2, 0);
    // The library's default adds SO_REUSEPORT, which lets a second server share a taken port
    // and silently split the requests; only allow quick rebinding after a stop.
    server_->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    server_->Get(".*",
                 [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });

    int bound = -1;
    if (port == 0) {
        bound = server_->bind_to_any_port("127.0.0.1");
    } else if (server_->bind_to_port("127.0.0.1", port)) {
        bound = port;
    }
    if (bound <= 0) {
        Log::Error("content-server: could not bind 127.0.0.1:" + std::to_string(port));
        server_.reset();
        return -1;
    }
    port_ = bound;
    thread_ = std::thread([this] {
        if (!server_->listen_after_bind())
            Log::Error("content-server: listening on port " + std::to_string(port_) + " failed");
        listenEnded_ = true;
    });
    while (!server_->is_running() && !listenEnded_)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!server_->is_running()) {
        Stop();
        return -1;
    }
    return port_;
}

void ContentServer::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (server_) server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

bool ContentServer::Running() const {
    return server_ && server_->is_running();
}

std::string ContentServer::BaseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/";
}

void ContentServer::SetFault(Fault fault) {
    {
        std::lock_guard lock(mutex_);
        fault_ = fault;
    }
    wake_.notify_all();
}

ContentServer::Fault ContentServer::CurrentFault() const {
    std::lock_guard lock(mutex_);
    return fault_;
}

std::optional<ContentServer::Fault> ContentServer::ParseFault(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (name == "ok" || name == "none") return Fault::None;
    if (name == "error500") return Fault::Error500;
    if (name == "notfound") return Fault::NotFound;
    if (name == "truncate") return Fault::Truncate;
    if (name == "stall") return Fault::Stall;
    if (name == "slow") return Fault::Slow;
    return std::nullopt;
}

const char* ContentServer::FaultName(Fault fault) {
    switch (fault) {
        case Fault::None:
            return "none";
        case Fault::Error500:
            return "error500";
        case Fault::NotFound:
            return "notfound";
        case Fault::Truncate:
            return "truncate";
        case Fault::Stall:
            return "stall";
        case Fault::Slow:
            return "slow";
    }
    return "?";
}

size_t ContentServer::RequestCount() const {
    std::lock_guard lock(mutex_);
    return paths_.size();
}

std::vector<std::string> ContentServer::RequestedPaths() const {
    std::lock_guard lock(mutex_);
    return paths_;
}

std::optional<fs::path> ContentServer::Resolve(const std::string& requestPath) const {
    if (requestPath.find('\0') != std::string::npos || requestPath.find('\\') != std::string::npos)
        return std::nullopt;
    std::string rel = requestPath;
    if (!rel.empty() && rel.front() == '/') rel.erase(0, 1);
    if (rel.empty()) return std::nullopt;
    const fs::path p(rel);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return std::nullopt;
    for (const auto& part : p)
        if (part == "..") return std::nullopt;
    std::error_code ec;
    // Resolves symbolic links too, so a link pointing out of the root is refused as well.
    const fs::path full = fs::weakly_canonical(root_ / p, ec);
    if (ec) return std::nullopt;
    auto [r, f] = std::mismatch(root_.begin(), root_.end(), full.begin(), full.end());
    if (r != root_.end()) return std::nullopt;
    if (!fs::is_regular_file(full, ec)) return std::nullopt;
    return full;
}

bool ContentServer::WaitWhileStalled() {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return stopping_ || fault_ != Fault::Stall; });
    return !stopping_;
}

bool ContentServer::Pause(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex_);
    return !wake_.wait_for(lock, duration, [this] { return stopping_; });
}

void ContentServer::Handle(const httplib::Request& req, httplib::Response& res) {
    Fault fault;
    {
        std::lock_guard lock(mutex_);
        paths_.push_back(req.path);
        fault = fault_;
    }
    if (fault == Fault::Error500) {
        res.status = 500;
        res.set_content("internal server error\n", "text/plain");
        return;
    }
    const auto file = fault == Fault::NotFound ? std::nullopt : Resolve(req.path);
    auto data = file ? ReadAll(*file) : std::nullopt;
    if (!data) {
        res.status = 404;
        res.set_content("not found\n", "text/plain");
        return;
    }
    const std::string type = ContentType(*file);
    if (data->empty()) {
        res.set_content("", type);
        return;
    }

    // The status is left unset so that the library answers a Range request with 206 and
    // calls the provider with the requested span.
    struct State {
        std::string bytes;
        Fault mode;
        std::optional<size_t> stopAt;  // Truncate: end of the bytes that will be sent
        bool firstSent = false;        // Stall: the first chunk went out
    };
    auto state = std::make_shared<State>(State{std::move(*data), fault, std::nullopt, false});
    const size_t size = state->bytes.size();
    res.set_content_provider(
        size, type, [this, state](size_t offset, size_t length, httplib::DataSink& sink) {
            {
                std::lock_guard lock(mutex_);
                if (stopping_) return false;
            }
            size_t n = std::min(length, kChunk);
            switch (state->mode) {
                case Fault::Truncate:
                    if (!state->stopAt) state->stopAt = offset + length / 2;
                    // Returning false makes the library drop the connection mid-body.
                    if (offset >= *state->stopAt) return false;
                    n = std::min(n, *state->stopAt - offset);
                    break;
                case Fault::Stall:
                    if (state->firstSent) {
                        if (!WaitWhileStalled()) return false;
                        state->mode = Fault::None;
                    } else {
                        n = std::max<size_t>(1, std::min(kStallFirstChunk, length / 2));
                    }
                    break;
                case Fault::Slow:
                    n = std::min(n, kSlowChunk);
                    break;
                default:
                    break;
            }
            if (!sink.write(state->bytes.data() + offset, n)) return false;
            state->firstSent = true;
            if (state->mode == Fault::Slow) return Pause(kSlowPause);
            return true;
        });
}
