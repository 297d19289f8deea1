/*
 * Writes events as JSON lines directly on the caller's thread, while a dependency check waits in
 * the scheduler and is then posted to the worker, which runs the callback.
 */
#include "platform/services/local/LocalAnalytics.h"

#include "platform/services/local/ServiceScheduler.h"
#include "platform/services/local/WorkerThread.h"

using Json = nlohmann::ordered_json;

LocalAnalytics::LocalAnalytics(std::string path, std::function<std::string()> now,
                               std::shared_ptr<ServiceScheduler> scheduler,
                               std::shared_ptr<WorkerThread> worker)
    : file_(std::move(path)),
      now_(std::move(now)),
      scheduler_(std::move(scheduler)),
      worker_(std::move(worker)),
      status_(std::make_shared<DependencyStatus>(DependencyStatus::Available)) {}

void LocalAnalytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    // Weak pointers keep a waiting check from prolonging the life of the worker or the status. If
    // either is gone when the delay ends, no answer is given.
    std::weak_ptr<WorkerThread> worker = worker_;
    std::weak_ptr<DependencyStatus> status = status_;
    scheduler_->After(checkSeconds, [worker, status, done = std::move(done)] {
        auto w = worker.lock();
        auto s = status.lock();
        if (!w || !s || !done) return;
        // The status is read after the delay, not at the call, so a change made meanwhile shows in
        // the answer. It is copied before the post, so the worker does not touch the shared value.
        const DependencyStatus answer = *s;
        w->Post([done, answer] { done(answer); });
    });
}

void LocalAnalytics::LogEvent(const std::string& name,
                              const std::vector<AnalyticsParameter>& parameters) {
    Json params = Json::object();
    // Parameters with the same name share one member, and the last value wins.
    for (const auto& p : parameters) {
        if (const auto* text = std::get_if<std::string>(&p.value))
            params[p.name] = *text;
        else
            params[p.name] = std::get<double>(p.value);
    }
    Json line;
    line["name"] = name;
    line["parameters"] = params;
    line["time"] = now_ ? now_() : "";
    file_.Append(line);
}
