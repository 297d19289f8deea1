/*
 * Fetches numbers over HTTP and serves them in layers: a fetch fills `fetched_`, ActivateAsync
 * copies that to `active_`, and GetDouble reads `active_` before `defaults_`. New values thus stay
 * invisible until activated. FetchAsync starts the request, Poll looks at it again through the
 * scheduler until it is done, and Finish records the outcome. Callbacks leave through Answer,
 * which hands them to the worker. The object must be owned by a shared_ptr, since Poll relies on
 * weak_from_this to continue.
 */
#include "platform/services/local/LocalRemoteConfig.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/Engine.h"
#include "platform/HttpClient.h"
#include "platform/HttpRequest.h"
#include "platform/JsonReader.h"
#include "platform/Log.h"
#include "platform/services/local/ServiceScheduler.h"
#include "platform/services/local/WorkerThread.h"

namespace {
constexpr long kThrottleSeconds = 60;
}

LocalRemoteConfig::LocalRemoteConfig(std::string url, std::shared_ptr<ServiceScheduler> scheduler,
                                     std::shared_ptr<WorkerThread> worker,
                                     std::function<LocalDateTime()> now)
    : url_(std::move(url)),
      scheduler_(std::move(scheduler)),
      worker_(std::move(worker)),
      now_(std::move(now)) {}

void LocalRemoteConfig::SetDefaults(const std::vector<std::pair<std::string, double>>& defaults) {
    // Each call replaces the whole set, so defaults from an earlier call do not linger.
    defaults_.clear();
    for (auto& [k, v] : defaults) defaults_[k] = v;
}

std::optional<std::map<std::string, double>> LocalRemoteConfig::ParseDocument(
    const std::string& body) {
    std::optional<nlohmann::json> parsed = JsonReader::Parse<nlohmann::json>(body);
    if (!parsed || !parsed->is_object()) return std::nullopt;
    const nlohmann::json& doc = *parsed;
    std::map<std::string, double> values;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const auto& v = it.value();
        if (v.is_number()) {
            values[it.key()] = v.get<double>();
        } else if (v.is_string()) {
            const std::string text = v.get<std::string>();
            char* end = nullptr;
            const double d = std::strtod(text.c_str(), &end);
            // The number must take up the whole text: "60" counts, "60s" stops at the s and is
            // skipped, and "inf" parses but is not finite. Empty text needs its own test because
            // `end` then also points at the terminator.
            if (!text.empty() && end && *end == '\0' && std::isfinite(d)) values[it.key()] = d;
        }
    }
    return values;
}

// Passes a callback through the scheduler to the worker. The worker is held weakly, so a callback
// still waiting when it goes away is dropped.
void LocalRemoteConfig::Answer(std::function<void()> call) {
    std::weak_ptr<WorkerThread> worker = worker_;
    scheduler_->After(0, [worker, call = std::move(call)] {
        if (auto w = worker.lock()) w->Post(call);
    });
}

void LocalRemoteConfig::FetchAsync(double cacheExpirationSeconds,
                                   std::function<void(FetchTaskStatus)> done) {
    // A recent success is answered without a request. With an expiry of 3600, a success 600
    // seconds ago still counts, while an expiry of zero or less always leads to a new fetch.
    if (cacheExpirationSeconds > 0 && lastSuccess_ &&
        lastSuccess_->SecondsUntil(now_()) < cacheExpirationSeconds) {
        Answer([done] {
            if (done) done(FetchTaskStatus::Completed);
        });
        return;
    }
    Engine* engine = Engine::Current();
    if (!engine) return;
    ++inFlight_;
    info_.lastFetchStatus = LastFetchStatus::Pending;
    Poll(engine->http().Get(url_), std::move(done));
}

void LocalRemoteConfig::Poll(std::shared_ptr<HttpRequest> request,
                             std::function<void(FetchTaskStatus)> done) {
    if (request->IsDone()) {
        Finish(*request, std::move(done));
        return;
    }
    // The waiting call keeps the request alive but not this object. If the object is destroyed
    // meanwhile, polling ends and `done` is not called.
    std::weak_ptr<LocalRemoteConfig> self = weak_from_this();
    scheduler_->After(0, [self, request, done = std::move(done)]() mutable {
        if (auto s = self.lock()) s->Poll(std::move(request), std::move(done));
    });
}

void LocalRemoteConfig::Finish(const HttpRequest& request,
                               std::function<void(FetchTaskStatus)> done) {
    // Counted down first, so that the test near the end sees only the other fetches still running.
    --inFlight_;
    // Failure is the starting point, and the branches below change only what differs. A body that
    // is not a JSON object therefore ends as a plain error.
    FetchTaskStatus task = FetchTaskStatus::Faulted;
    LastFetchStatus status = LastFetchStatus::Failure;
    FetchFailureReason reason = FetchFailureReason::Error;
    if (request.Result() == HttpResult::Aborted) {
        task = FetchTaskStatus::Canceled;
        reason = FetchFailureReason::Other;
    } else if (request.Status() == 429) {
        reason = FetchFailureReason::Throttled;
        info_.throttledEndTime = now_().AddSeconds(kThrottleSeconds);
    } else if (request.Result() == HttpResult::Success) {
        if (auto values = ParseDocument(request.Body())) {
            // Replaces the earlier fetch entirely. A key missing from the new document falls back
            // to its default after activation.
            fetched_ = std::move(*values);
            fetchedPending_ = true;
            task = FetchTaskStatus::Completed;
            status = LastFetchStatus::Success;
            reason = FetchFailureReason::None;
            info_.fetchTime = now_();
            lastSuccess_ = info_.fetchTime;
        } else {
            Log::Warning("Remote config: " + request.Url() + " is not a JSON object");
        }
    } else {
        Log::Warning("Remote config: " + request.Url() + ": " + request.Error());
    }
    // With two fetches running, the first to end leaves the status pending and the second sets the
    // final one. The failure reason is that of the fetch that ended last.
    info_.lastFetchStatus = inFlight_ > 0 ? LastFetchStatus::Pending : status;
    info_.lastFetchFailureReason = reason;
    Answer([done, task] {
        if (done) done(task);
    });
}

void LocalRemoteConfig::ActivateAsync(std::function<void()> done) {
    // Without a new fetch the active values stay as they are, and `done` is called all the same.
    if (fetchedPending_) {
        active_ = fetched_;
        fetchedPending_ = false;
    }
    Answer([done] {
        if (done) done();
    });
}

double LocalRemoteConfig::GetDouble(const std::string& key) const {
    if (auto it = active_.find(key); it != active_.end()) return it->second;
    if (auto it = defaults_.find(key); it != defaults_.end()) return it->second;
    return 0;
}
