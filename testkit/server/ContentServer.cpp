/*
 * Answers GET and HEAD requests with files from one folder, or with a deliberately broken answer
 * while a fault is set. Start binds the port and runs the library's accept loop in a thread; each
 * request then passes the host check, is counted, and goes either to HandleHostile or through
 * Resolve to Serve, which hands the library a callback that produces the body piece by piece. The
 * mutex guards the fault, the stop flag and the request log, which callers and the library's
 * workers share. Transfers that wait do so on one condition variable, which SetFault and Stop
 * signal.
 */
#include "testkit/server/ContentServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

#include "platform/Log.h"
#include "testkit/server/ByteRange.h"
#include "testkit/server/FileBody.h"
#include "testkit/server/LoopbackHttpServer.h"

namespace fs = std::filesystem;

namespace {

// Slow mode: 8 KB every 40 ms is about 200 KB/s.
constexpr size_t kSlowChunk = 8 * 1024;
constexpr std::chrono::milliseconds kSlowPause{40};
// Upper bound for what a stalled transfer sends before it holds.
constexpr size_t kStallFirstChunk = 4096;

// The extension is lowered first, so "CLIP.MP4" is also sent as video/mp4. An unknown or absent
// extension gets the generic binary type.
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

// Only loopback names, with this server's port if one is given: a page of another site whose
// name was rebound to 127.0.0.1 still sends its own name.
bool LoopbackHost(std::string host, int port) {
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Marks where the name stops and the port part begins. A bracketed IPv6 name contains colons
    // itself, so it runs to its bracket: "[::1]:8080" splits into "[::1]" and ":8080". Other names
    // are split at their last colon.
    size_t end = host.size();
    if (!host.empty() && host.front() == '[') {
        end = host.find(']');
        if (end == std::string::npos) return false;
        ++end;
    } else if (const size_t colon = host.rfind(':'); colon != std::string::npos) {
        end = colon;
    }
    const std::string name = host.substr(0, end), rest = host.substr(end);
    // The port may be left out, but not be empty or different: on port 8080, both "localhost:" and
    // "localhost:80" are refused.
    if (!rest.empty() && rest != ":" + std::to_string(port)) return false;
    return name == "localhost" || name == "127.0.0.1" || name == "[::1]";
}

void Refuse(httplib::Response& res, int status, const char* text) {
    res.status = status;
    res.set_content(text, "text/plain");
}

// Resolve compares resolved paths with this one component by component, so links and dots in the
// root have to be resolved in the same way. If that fails, the plain absolute path is used.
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

// The order of steps matters: the handlers are in place before the port is bound, and port_ is
// written before the thread starts, because the handlers compare it with the Host header without
// taking the mutex.
int ContentServer::Start(int port) {
    if (server_) {
        Log::Error("content-server: already running on port " + std::to_string(port_));
        return -1;
    }
    {
        std::lock_guard lock(mutex_);
        // An earlier Stop leaves the flag set, and file transfers of the new run would end at
        // their first piece if it stayed so.
        stopping_ = false;
    }
    listenEnded_ = false;
    server_ = std::make_unique<LoopbackHttpServer>();
    // The library's default adds SO_REUSEPORT, which lets a second server share a taken port
    // and silently split the requests; only allow quick rebinding after a stop.
    server_->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    server_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        if (AllowedHost(req)) return httplib::Server::HandlerResponse::Unhandled;
        Refuse(res, 403, "host not allowed\n");
        return httplib::Server::HandlerResponse::Handled;
    });
    // The library answers 416 itself, before routing, to a Range it cannot parse; such a header
    // is ignored instead and the file served whole.
    server_->set_error_handler(httplib::Server::HandlerWithResponse(
        [this](const httplib::Request& req, httplib::Response& res) {
            // Serve sets Content-Range on its own 416, which therefore passes through unchanged. A
            // request caught here never reached the route below, so Handle counts it once, not
            // twice.
            const bool unparsed = res.status == 416 && !res.has_header("Content-Range") &&
                                  (req.method == "GET" || req.method == "HEAD");
            if (!unparsed) return httplib::Server::HandlerResponse::Unhandled;
            res = httplib::Response{};
            Handle(req, res);
            return httplib::Server::HandlerResponse::Handled;
        }));
    server_->Get(".*",
                 [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });

    const int bound = server_->Bind("127.0.0.1", port);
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
    // Watches for both outcomes, since a failed listen never makes is_running true and the loop
    // would not end. The flag is atomic because the other thread sets it.
    while (!server_->is_running() && !listenEnded_)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!server_->is_running()) {
        Stop();
        return -1;
    }
    return port_;
}

// The flag is set under the mutex before the signal, so a transfer just about to wait cannot miss
// it. Held transfers have to be released before the join, because the library's loop waits for its
// workers as it ends. The server is destroyed only after the join, as the thread still uses it.
// With nothing started, both checks fail and the call does nothing more.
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

// The signal lets stalled transfers look at the new fault. Other transfers under way keep the
// fault they began with, so one begun as Slow stays slow to its end.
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

// Case does not matter. An empty result means an unknown name, which differs from Fault::None, the
// answer to "ok" and "none". FaultName turns None back into "none", so "ok" does not survive a
// round trip.
std::optional<ContentServer::Fault> ContentServer::ParseFault(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (name == "ok" || name == "none") return Fault::None;
    if (name == "error500") return Fault::Error500;
    if (name == "notfound") return Fault::NotFound;
    if (name == "truncate") return Fault::Truncate;
    if (name == "stall") return Fault::Stall;
    if (name == "slow") return Fault::Slow;
    if (name == "cutshort") return Fault::CutShort;
    if (name == "portal") return Fault::Portal;
    if (name == "endless") return Fault::Endless;
    if (name == "longer") return Fault::Longer;
    if (name == "redirectscheme") return Fault::RedirectScheme;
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
        case Fault::CutShort:
            return "cutshort";
        case Fault::Portal:
            return "portal";
        case Fault::Endless:
            return "endless";
        case Fault::Longer:
            return "longer";
        case Fault::RedirectScheme:
            return "redirectscheme";
    }
    return "?";
}

size_t ContentServer::RequestCount() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<std::string> ContentServer::RequestedPaths() const {
    std::lock_guard lock(mutex_);
    // Copied while the lock is held, since workers go on adding and dropping paths.
    return {paths_.begin(), paths_.end()};
}

bool ContentServer::AllowedHost(const httplib::Request& req) const {
    return req.has_header("Host") && LoopbackHost(req.get_header_value("Host"), port_);
}

bool ContentServer::Stopping() const {
    std::lock_guard lock(mutex_);
    return stopping_;
}

// Turns a request path into an existing file below the root, or into nothing, which the caller
// answers with 404. The text is checked first, so that an absolute path cannot replace the root
// when the two are joined; the resolved path is then checked again, since links show only there.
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
    // The whole root must be a prefix by components, not by characters: with the root /srv/media,
    // the path /srv/media2/a.mp4 differs at "media2" and is refused, although its text begins
    // alike.
    auto [r, f] = std::mismatch(root_.begin(), root_.end(), full.begin(), full.end());
    if (r != root_.end()) return std::nullopt;
    // A folder is refused here as well, so there is no listing and no index page.
    if (!fs::is_regular_file(full, ec)) return std::nullopt;
    return full;
}

// Looks at the current fault_, not at the one the transfer began with, so setting a different
// fault releases it. The wait has no time limit of its own.
bool ContentServer::WaitWhileStalled() {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return stopping_ || fault_ != Fault::Stall; });
    return !stopping_;
}

// wait_for returns the value of its condition, so a full pause without a stop gives true. A change
// of fault wakes the wait but does not shorten it.
bool ContentServer::Pause(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex_);
    return !wake_.wait_for(lock, duration, [this] { return stopping_; });
}

void ContentServer::Handle(const httplib::Request& req, httplib::Response& res) {
    // The span is chosen here, clamped to the file; the library must not apply the parsed
    // ranges again over it (the request object is the library's own, not a constant).
    const_cast<httplib::Request&>(req).ranges.clear();
    // Checked again because the error handler calls this method for requests that did not go
    // through the pre-routing check. A refused request is neither counted nor recorded.
    if (!AllowedHost(req)) return Refuse(res, 403, "host not allowed\n");
    Fault fault;
    {
        std::lock_guard lock(mutex_);
        ++requests_;
        paths_.push_back(req.path);
        if (paths_.size() > kKeptPaths) paths_.pop_front();
        // This one snapshot decides how the request is answered, even if the fault is switched a
        // moment later; only a stalled transfer looks at fault_ again.
        fault = fault_;
    }
    // Comes before the file lookup because Portal, RedirectScheme and Endless answer any path,
    // even one without a file.
    if (HandleHostile(fault, req, res)) return;
    if (fault == Fault::Error500) return Refuse(res, 500, "internal server error\n");
    const auto file = fault == Fault::NotFound ? std::nullopt : Resolve(req.path);
    if (!file) return Refuse(res, 404, "not found\n");
    Serve(*file, fault, req, res);
}

void ContentServer::Serve(const fs::path& file, Fault fault, const httplib::Request& req,
                          httplib::Response& res) {
    std::shared_ptr<FileBody> body = FileBody::Open(file);
    if (!body) return Refuse(res, 404, "not found\n");
    const uint64_t size = body->Size();
    const ByteRange range = ByteRange::Of(req.get_header_value("Range"), size);
    if (range.kind == ByteRange::Kind::Unsatisfiable) {
        res.set_header("Content-Range", range.ContentRange(size));
        return Refuse(res, 416, "range not satisfiable\n");
    }
    res.set_header("Accept-Ranges", "bytes");
    res.status = 200;
    if (range.kind == ByteRange::Kind::Part) {
        res.status = 206;
        res.set_header("Content-Range", range.ContentRange(size));
    }
    const std::string type = ContentType(file);
    // An empty file ends here, as a provider would have no bytes to deliver.
    if (range.length == 0) return res.set_content("", type);
    const size_t length = static_cast<size_t>(range.length);
    if (req.method == "HEAD") {
        // The library sends the length and never asks a HEAD answer for its body.
        res.set_content_provider(length, type,
                                 [](size_t, size_t, httplib::DataSink&) { return false; });
        return;
    }
    // The first piece is read before the status line goes out, so a file that cannot be read
    // is answered 500, not 200. A later read error ends the connection short of the length.
    if (!body->Read(range.first, std::min(length, FileBody::kPiece))) {
        Log::Warning("content-server: could not read " + file.string());
        return Refuse(res, 500, "read error\n");
    }

    // State kept between calls of the provider, which the library calls with a growing offset
    // until the length is reached. It is shared because the provider outlives Serve and has to be
    // copyable, which the captured pointer allows; when the last copy goes, the file is closed.
    struct Transfer {
        std::shared_ptr<FileBody> body;
        uint64_t first;
        Fault mode;
        std::optional<size_t> stopAt;  // Truncate: end of the bytes that will be sent
        bool firstSent = false;        // Stall: the first piece went out
    };
    auto t = std::make_shared<Transfer>(
        Transfer{std::move(body), range.first, fault, std::nullopt, false});
    res.set_content_provider(
        length, type, [this, t](size_t offset, size_t left, httplib::DataSink& sink) {
            if (Stopping()) return false;
            size_t n = std::min(left, FileBody::kPiece);
            switch (t->mode) {
                case Fault::Truncate:
                    // Fixed at the first call. A 1000-byte body gets 500: the first call sends 500
                    // bytes and the next one, at offset 500, ends the transfer. Worked out anew
                    // from the shrinking `left`, the end would move with each call.
                    if (!t->stopAt) t->stopAt = offset + left / 2;
                    // Returning false makes the library drop the connection mid-body.
                    if (offset >= *t->stopAt) return false;
                    n = std::min(n, *t->stopAt - offset);
                    break;
                case Fault::Stall:
                    if (t->firstSent) {
                        // The second call holds here. After the release the mode is cleared, so
                        // the rest goes out at full speed and the body reaches its announced
                        // length.
                        if (!WaitWhileStalled()) return false;
                        t->mode = Fault::None;
                    } else {
                        // At most half is sent, so that something is left to hold back: a
                        // 6000-byte body starts with 3000 bytes, a large one with 4096. The
                        // minimum of 1 keeps a one-byte body from a piece of zero bytes; it is
                        // then complete without a stall.
                        n = std::max<size_t>(1, std::min(kStallFirstChunk, left / 2));
                    }
                    break;
                case Fault::Slow:
                    n = std::min(n, kSlowChunk);
                    break;
                default:
                    break;
            }
            // `offset` counts from the start of the body, so the start of the range is added: for
            // bytes 100-1099, offset 0 reads from byte 100 of the file.
            if (!t->body->Read(t->first + offset, n)) {
                Log::Warning("content-server: a file ended or failed while it was sent");
                return false;
            }
            if (!sink.write(t->body->Data(), n)) return false;
            t->firstSent = true;
            if (t->mode == Fault::Slow) return Pause(kSlowPause);
            return true;
        });
}

bool ContentServer::HandleHostile(Fault fault, const httplib::Request& req,
                                  httplib::Response& res) {
    static constexpr size_t kChunk = 64 * 1024;
    // These faults stand for other servers and answer the small clips of tests whole.
    auto readAll = [](const fs::path& file) -> std::optional<std::string> {
        std::ifstream in(file, std::ios::binary);
        if (!in) return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    switch (fault) {
        case Fault::Portal:
            res.status = 200;
            res.set_content(
                "<!doctype html><html><body><h1>Sign in to the Wi-Fi</h1>"
                "<form action=\"/login\"><input name=\"room\"></form></body></html>\n",
                "text/html");
            return true;
        case Fault::RedirectScheme:
            res.set_redirect("https://127.0.0.1:" + std::to_string(port_) + req.path, 302);
            return true;
        case Fault::Endless: {
            // The same block of zeros is sent over and over, so the endless body needs no more
            // than 64 KB of its own.
            auto block = std::make_shared<std::string>(kChunk, '\0');
            res.set_content_provider("video/mp4", [this, block](size_t, httplib::DataSink& sink) {
                {
                    std::lock_guard lock(mutex_);
                    if (stopping_) return false;
                }
                return sink.write(block->data(), block->size());
            });
            return true;
        }
        case Fault::CutShort:
        case Fault::Longer: {
            const auto file = Resolve(req.path);
            auto data = file ? readAll(*file) : std::nullopt;
            if (!data) return false;  // answered 404 as usual
            auto bytes = std::make_shared<std::string>(std::move(*data));
            if (fault == Fault::Longer) {
                // Doubled before the size is passed on, so the header and the body agree: a
                // 1000-byte file is announced and sent as 2000 bytes.
                bytes->append(*bytes);
                res.set_content_provider(
                    bytes->size(), ContentType(*file),
                    [bytes](size_t offset, size_t length, httplib::DataSink& sink) {
                        return sink.write(bytes->data() + offset, std::min(length, kChunk));
                    });
                return true;
            }
            // No length: the body ends when the connection closes, after half of the file.
            bytes->resize(bytes->size() / 2);
            // Counts what went out across calls. Half is rounded down, so a file of 1001 bytes
            // ends after 500.
            auto sent = std::make_shared<size_t>(0);
            res.set_content_provider(ContentType(*file),
                                     [bytes, sent](size_t, httplib::DataSink& sink) {
                                         if (*sent >= bytes->size()) {
                                             // Ends the body as finished; returning false would
                                             // report a failed transfer instead.
                                             sink.done();
                                             return true;
                                         }
                                         const size_t n = std::min(kChunk, bytes->size() - *sent);
                                         if (!sink.write(bytes->data() + *sent, n)) return false;
                                         *sent += n;
                                         return true;
                                     });
            return true;
        }
        default:
            return false;
    }
}
