// Download speed and memory: HttpClient streaming a 50 MB file from the content server on
// loopback to a file, as a clip is cached, against `curl -o` writing the same file from the same
// server to the same disk. Also the peak memory the download adds and the longest main-thread
// poll (the work a frame does for the download).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/DownloadFile.h"
#include "platform/HttpClient.h"
#include "platform/Log.h"
#include "platform/ProcessStats.h"
#include "testkit/server/ContentServer.h"

namespace {

using WallClock = std::chrono::steady_clock;
constexpr size_t kFileBytes = 50u * 1024 * 1024;
// The run of downloads in a row: clip-sized files, one after another on one client.
constexpr size_t kClipBytes = 2u * 1024 * 1024;
constexpr int kDownloadsInARow = 100;

// The server runs as its own process (the glyphie-content-server tool, when it is built next
// to this benchmark), so its copy of the file does not count against the client's memory.
struct BigFileServer {
    std::filesystem::path root;
    std::string url;
    std::string sha256;
    std::string clipUrl;
    std::string clipSha256;
    std::string configUrl;
    std::string error;
    pid_t pid = -1;
    std::unique_ptr<ContentServer> inProcess;

    static BigFileServer& Get() {
        static BigFileServer server;
        return server;
    }
    ~BigFileServer() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        inProcess.reset();
        std::error_code ec;
        if (!root.empty()) std::filesystem::remove_all(root, ec);
    }

  private:
    BigFileServer() {
        Log::SetStderr(false);
        char tmpl[] = "/tmp/glyphie-netbench-XXXXXX";
        if (!mkdtemp(tmpl)) {
            error = "no temp dir";
            return;
        }
        root = tmpl;
        {
            std::vector<char> bytes(kFileBytes);
            std::mt19937_64 gen(7);  // incompressible, like a clip
            for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
                const uint64_t v = gen();
                std::memcpy(&bytes[i], &v, 8);
            }
            std::ofstream(root / "big.bin", std::ios::binary)
                .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            sha256 = DownloadFile::Sha256Hex(std::string(bytes.data(), bytes.size()));
            std::ofstream(root / "clip.bin", std::ios::binary)
                .write(bytes.data(), static_cast<std::streamsize>(kClipBytes));
            clipSha256 = DownloadFile::Sha256Hex(std::string(bytes.data(), kClipBytes));
            std::ofstream(root / "remote_config.json") << "{\"app_open_ads\": 1}\n";
        }
        std::error_code ec;
        const auto tool = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / ".." /
                          "tools" / "glyphie-content-server";
        if (!ec && std::filesystem::exists(tool)) StartTool(tool.string());
        if (url.empty()) {
            inProcess = std::make_unique<ContentServer>(root.string());
            if (inProcess->Start(0) < 0) {
                error = "content server did not start";
                return;
            }
            url = inProcess->BaseUrl() + "big.bin";
        }
        const std::string base = url.substr(0, url.size() - std::string("big.bin").size());
        clipUrl = base + "clip.bin";
        configUrl = base + "remote_config.json";
    }

    void StartTool(const std::string& tool) {
        int out[2];
        if (pipe(out) != 0) return;
        pid = fork();
        if (pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execl(tool.c_str(), tool.c_str(), "--root", root.c_str(), "--port", "0", nullptr);
            _exit(127);
        }
        close(out[1]);
        // "serving <root> on http://127.0.0.1:<port>/"
        FILE* in = fdopen(out[0], "r");
        char line[1024] = {};
        if (in && std::fgets(line, sizeof line, in)) {
            std::string s(line);
            const auto at = s.find("http://");
            if (at != std::string::npos) {
                s = s.substr(at);
                while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
                url = s + "big.bin";
            }
        }
        if (in) std::fclose(in);
    }
};

// The peak resident size starts again from the current one (Linux clear_refs).
void ResetPeakRss() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The app's first request is the remote config it fetches at start-up, so by the time a clip
// downloads, libcurl and the libraries it needs are loaded and initialised. A client here does
// the same before the download whose memory is measured; false when the fetch failed.
bool FetchRemoteConfig(HttpClient& client, const std::string& url) {
    auto req = client.Get(url);
    while (!req->IsDone()) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return req->Result() == HttpResult::Success;
}

struct CurlRun {
    double wallSeconds = -1;
    double transferSeconds = -1;  // curl's own time_total
    long maxRssKb = -1;
};

// Through /usr/bin/time: a child forked from this process would count this process's pages,
// shared until exec, in its own peak.
CurlRun RunCurl(const std::string& url, const std::string& outFile) {
    CurlRun run;
    int out[2], err[2];
    if (pipe(out) != 0) return run;
    if (pipe(err) != 0) return run;
    const auto t0 = WallClock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execlp("curl", "curl", "-s", "-o", outFile.c_str(), "-w", "%{time_total}", url.c_str(),
               nullptr);
        _exit(127);
    }
    close(out[1]);
    std::string text;
    char buf[256];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<size_t>(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return run;
    run.wallSeconds = std::chrono::duration<double>(WallClock::now() - t0).count();
    run.transferSeconds = std::stod(text);
    run.maxRssKb = usage.ru_maxrss;
    return run;
}

// Syncs a file as our download syncs its body before trusting it; the seconds it took, or -1.
double SyncSeconds(const std::string& path) {
    const auto t0 = WallClock::now();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok ? std::chrono::duration<double>(WallClock::now() - t0).count() : -1;
}

void BM_Download50MB_vsCurl(benchmark::State& state) {
    BigFileServer& server = BigFileServer::Get();
    if (!server.error.empty()) {
        state.SkipWithError(server.error.c_str());
        return;
    }
    double ours = 0, curlWall = 0, curlTransfer = 0, curlSynced = 0;
    long peakExtraKb = 0, curlRssKb = 0;
    // What the first fetch of this process added (libcurl loaded and initialised), and what was
    // still resident once a download's client had closed.
    long stackKb = 0, keptKb = 0;
    // Each iteration's pair (curl, then ours) ran back to back; the median of their ratios is
    // the steadiest figure on a busy machine. curl's file is synced after it, as ours is before
    // it is trusted: on a disk slower than the loopback the sync is most of a download's time.
    std::vector<double> pairRatios, unsyncedRatios;
    double longestPoll = 0;
    const std::string curlOut = (server.root / "curl-out.bin").string();
    const std::string oursOut = (server.root / "ours-out.bin").string();
    for (auto _ : state) {
        std::filesystem::remove(curlOut);
        std::filesystem::remove(oursOut);
        const CurlRun c = RunCurl(server.url, curlOut);
        if (c.wallSeconds < 0) {
            state.SkipWithError("curl failed");
            return;
        }
        const double sync = SyncSeconds(curlOut);
        if (sync < 0) {
            state.SkipWithError("curl's file could not be synced");
            return;
        }
        curlWall += c.wallSeconds;
        curlTransfer += c.transferSeconds;
        curlSynced += c.transferSeconds + sync;
        curlRssKb = std::max(curlRssKb, c.maxRssKb);

        long baseKb = 0;
        {
            HttpClient client;
            const long bareKb = ProcessStats::StatusKb("VmRSS");
            ResetPeakRss();
            if (!FetchRemoteConfig(client, server.configUrl)) {
                state.SkipWithError("remote config fetch failed");
                return;
            }
            stackKb = std::max(stackKb, ProcessStats::StatusKb("VmHWM") - bareKb);
            baseKb = ProcessStats::StatusKb("VmRSS");
            ResetPeakRss();
            const auto t0 = WallClock::now();
            auto req =
                client.Get(server.url, HttpOptions::File(oursOut, kFileBytes, server.sha256));
            while (!req->IsDone()) {
                const auto p0 = WallClock::now();
                client.Poll();
                longestPoll = std::max(
                    longestPoll, std::chrono::duration<double>(WallClock::now() - p0).count());
            }
            const double oursSeconds = std::chrono::duration<double>(WallClock::now() - t0).count();
            ours += oursSeconds;
            pairRatios.push_back((c.transferSeconds + sync) / oursSeconds);
            unsyncedRatios.push_back(c.transferSeconds / oursSeconds);
            std::error_code ec;
            if (req->Result() != HttpResult::Success ||
                std::filesystem::file_size(oursOut, ec) != kFileBytes) {
                state.SkipWithError(("download failed: " + req->Error()).c_str());
                return;
            }
            peakExtraKb = std::max(peakExtraKb, ProcessStats::StatusKb("VmHWM") - baseKb);
        }
        keptKb = std::max(keptKb, ProcessStats::StatusKb("VmRSS") - baseKb);
    }
    const auto n = static_cast<double>(state.iterations());
    const double mb = static_cast<double>(kFileBytes) / (1024.0 * 1024.0);
    state.counters["ours_MBps"] = mb * n / ours;
    state.counters["curl_MBps"] = mb * n / curlTransfer;
    state.counters["curl_cmd_MBps"] = mb * n / curlWall;
    state.counters["curl_synced_MBps"] = mb * n / curlSynced;
    state.counters["speed_vs_curl"] = curlTransfer / ours;
    state.counters["speed_vs_curl_cmd"] = curlWall / ours;
    std::sort(pairRatios.begin(), pairRatios.end());
    state.counters["speed_vs_curl_median"] = pairRatios[pairRatios.size() / 2];
    std::sort(unsyncedRatios.begin(), unsyncedRatios.end());
    state.counters["speed_vs_unsynced_curl_median"] = unsyncedRatios[unsyncedRatios.size() / 2];
    state.counters["ours_peak_extra_MB"] = static_cast<double>(peakExtraKb) / 1024.0;
    state.counters["http_stack_MB"] = static_cast<double>(stackKb) / 1024.0;
    state.counters["kept_after_MB"] = static_cast<double>(keptKb) / 1024.0;
    state.counters["peak_vs_file"] = static_cast<double>(peakExtraKb) / 1024.0 / mb;
    state.counters["ours_maxrss_MB"] =
        static_cast<double>(ProcessStats::StatusKb("VmHWM")) / 1024.0;
    state.counters["curl_maxrss_MB"] = static_cast<double>(curlRssKb) / 1024.0;
    state.counters["server_separate"] = server.pid > 0 ? 1 : 0;
    state.counters["longest_poll_ms"] = longestPoll * 1000.0;
}
BENCHMARK(BM_Download50MB_vsCurl)->Iterations(7)->Unit(benchmark::kMillisecond);

// The same file fetched as the app fetches it: one poll per 60 Hz frame, nothing in between;
// the longest frame is the longest poll.
void BM_Download50MB_PolledPerFrame(benchmark::State& state) {
    BigFileServer& server = BigFileServer::Get();
    if (!server.error.empty()) {
        state.SkipWithError(server.error.c_str());
        return;
    }
    const auto frame =
        std::chrono::duration_cast<WallClock::duration>(std::chrono::duration<double>(1.0 / 60.0));
    double seconds = 0, longestPoll = 0;
    long frames = 0;
    const std::string out = (server.root / "ours-frames.bin").string();
    for (auto _ : state) {
        std::filesystem::remove(out);
        HttpClient client;
        const auto t0 = WallClock::now();
        auto req = client.Get(server.url, HttpOptions::File(out, kFileBytes, server.sha256));
        for (auto next = t0; !req->IsDone(); ++frames) {
            const auto p0 = WallClock::now();
            client.Poll();
            longestPoll =
                std::max(longestPoll, std::chrono::duration<double>(WallClock::now() - p0).count());
            next += frame;
            std::this_thread::sleep_until(next);
        }
        seconds += std::chrono::duration<double>(WallClock::now() - t0).count();
        if (req->Result() != HttpResult::Success) {
            state.SkipWithError(("download failed: " + req->Error()).c_str());
            return;
        }
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["ours_MBps"] = static_cast<double>(kFileBytes) / (1024.0 * 1024.0) * n / seconds;
    state.counters["frames"] = static_cast<double>(frames) / n;
    state.counters["longest_frame_ms"] = longestPoll * 1000.0;
}
BENCHMARK(BM_Download50MB_PolledPerFrame)->Iterations(3)->Unit(benchmark::kMillisecond);

// A hundred clip-sized downloads one after another on one client, as a first start fetching
// the clips would: the time per download should stay flat (nothing piles up from one to the
// next). Reports the median of the first and of the last ten.
void BM_Download100InARow(benchmark::State& state) {
    BigFileServer& server = BigFileServer::Get();
    if (!server.error.empty()) {
        state.SkipWithError(server.error.c_str());
        return;
    }
    std::vector<double> each;
    const std::filesystem::path dir = server.root / "in-a-row";
    for (auto _ : state) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        HttpClient client;
        each.clear();
        // Five first, not counted: the server's file comes into the page cache, the connection
        // pool fills.
        for (int i = -5; i < kDownloadsInARow; ++i) {
            const std::string out = (dir / ("clip-" + std::to_string(i + 5) + ".bin")).string();
            const auto t0 = WallClock::now();
            auto req =
                client.Get(server.clipUrl, HttpOptions::File(out, kClipBytes, server.clipSha256));
            while (!req->IsDone()) {
                client.Poll();
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            if (i >= 0)
                each.push_back(std::chrono::duration<double>(WallClock::now() - t0).count());
            if (req->Result() != HttpResult::Success) {
                state.SkipWithError(("download failed: " + req->Error()).c_str());
                return;
            }
        }
    }
    std::filesystem::remove_all(dir);
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double first = median({each.begin(), each.begin() + 10});
    const double last = median({each.end() - 10, each.end()});
    state.counters["first10_ms"] = first * 1000.0;
    state.counters["last10_ms"] = last * 1000.0;
    state.counters["last_vs_first"] = last / first;
    state.counters["median_ms"] = median(each) * 1000.0;
    state.counters["downloads"] = static_cast<double>(each.size());
}
BENCHMARK(BM_Download100InARow)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
