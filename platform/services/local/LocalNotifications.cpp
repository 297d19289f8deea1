/*
 * Holds the channels and pending notifications in memory and mirrors them in one JSON file that is
 * rewritten whole by each save. The constructor loads that file, and the changing methods then
 * edit the lists and call Save. ScheduleNotification and ReplaceAll undo their edit when the write
 * fails, while Initialize and the cancelling methods keep it and log the error. `matchesFile_`
 * carries the result of the last load or save, which CancelAllNotifications needs to know whether
 * it may skip writing.
 */
#include "platform/services/local/LocalNotifications.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "platform/Files.h"
#include "platform/JsonReader.h"
#include "platform/Log.h"

using Json = nlohmann::ordered_json;

LocalNotifications::LocalNotifications(std::string path, bool openedFromNotification)
    : path_(std::move(path)), openedFromNotification_(openedFromNotification) {
    Load();
}

void LocalNotifications::Load() {
    auto text = Files::ReadAllBytes(path_);
    // A file that cannot be read means nothing is pending and is not logged. `matchesFile_` stays
    // false, so the first CancelAllNotifications still writes.
    if (!text) return;
    std::string why;
    std::optional<Json> parsed = JsonReader::Parse<Json>(*text, &why);
    if (!parsed || !parsed->is_object()) {
        Log::Error("Notifications: " + path_ + " does not parse (" +
                   (parsed ? "not an object" : why) + "); starting with none pending");
        return;
    }
    const Json& doc = *parsed;
    // Members are looked at where they lie, never copied whole.
    static const Json kNone = Json::array();
    // Gives a reference into `doc` or to the static empty array, both of which outlive the loops
    // below. A missing member therefore reads as an empty list.
    auto list = [&doc](const char* key) -> const Json& {
        auto it = doc.find(key);
        return it == doc.end() ? kNone : *it;
    };
    // Throws instead of returning a fallback, so a bad number ends up in the same catch as a
    // missing member or a wrong type.
    auto integer = [](const Json& v) {
        std::optional<int> n = JsonReader::ToInt(v);
        if (!n) throw std::runtime_error("not an int: " + JsonReader::Describe(v));
        return *n;
    };
    try {
        for (const auto& c : list("channels"))
            channels_.push_back({c.at("id").get<std::string>(), c.at("name").get<std::string>(),
                                 c.at("description").get<std::string>()});
        for (const auto& n : list("pending")) {
            PendingNotification p;
            p.id = integer(n.at("id"));
            p.title = n.at("title").get<std::string>();
            p.body = n.at("body").get<std::string>();
            p.group = n.at("channel").get<std::string>();
            auto when = LocalClock::ParseIso(n.at("deliveryTime").get<std::string>());
            // A delivery time that does not parse drops this entry alone, whereas a missing or
            // mistyped member throws and discards everything read.
            if (!when) continue;
            p.deliveryTime = *when;
            p.smallIcon = n.value("smallIcon", "");
            p.largeIcon = n.value("largeIcon", "");
            if (n.contains("badgeNumber")) p.badgeNumber = integer(n["badgeNumber"]);
            pending_.push_back(std::move(p));
            // An id at int's limit would make the next one overflow.
            if (pending_.back().id < std::numeric_limits<int>::max())
                nextId_ = std::max(nextId_, pending_.back().id + 1);
        }
        // The stored counter can raise `nextId_` but not lower it, so it cannot fall back onto a
        // loaded id. Pending ids 3 and 7 bring it to 8, and a stored 5 leaves it at 8.
        if (auto it = doc.find("nextId"); it != doc.end())
            nextId_ = std::max(nextId_, integer(*it));
        matchesFile_ = true;
    } catch (const std::exception& e) {
        Log::Error("Notifications: " + path_ + ": " + e.what());
        // The exception may come halfway through a list, so both are emptied rather than left
        // partly filled. `matchesFile_` is still false here.
        channels_.clear();
        pending_.clear();
    }
}

// Writes the complete state and records in `matchesFile_` whether that worked. The lists are left
// alone on failure, so undoing the edit is up to the caller. `error` may be null.
bool LocalNotifications::Save(std::string* error) {
    Json doc;
    doc["channels"] = Json::array();
    for (const auto& c : channels_)
        doc["channels"].push_back({{"id", c.id}, {"name", c.name}, {"description", c.description}});
    doc["pending"] = Json::array();
    for (const auto& p : pending_) {
        Json n;
        n["id"] = p.id;
        n["title"] = p.title;
        n["body"] = p.body;
        n["channel"] = p.group;
        n["deliveryTime"] = LocalClock::ToIso(p.deliveryTime);
        n["smallIcon"] = p.smallIcon;
        n["largeIcon"] = p.largeIcon;
        // An absent badge is left out of the entry, and Load takes the missing member as no badge.
        if (p.badgeNumber) n["badgeNumber"] = *p.badgeNumber;
        doc["pending"].push_back(std::move(n));
    }
    doc["nextId"] = nextId_;
    std::string why;
    matchesFile_ = Files::WriteAllBytes(path_, doc.dump(2) + "\n", &why);
    if (matchesFile_) return true;
    if (error) *error = path_ + ": " + why;
    return false;
}

// Adds the channels whose id is not yet known. A known id keeps its stored name and description,
// and an id repeated in `channels` is added once, because the search also covers those just added.
// The file is written only if something was added.
void LocalNotifications::Initialize(const std::vector<NotificationChannel>& channels) {
    bool added = false;
    for (const auto& c : channels) {
        auto known = std::find_if(channels_.begin(), channels_.end(),
                                  [&](const NotificationChannel& k) { return k.id == c.id; });
        if (known == channels_.end()) {
            channels_.push_back(c);
            added = true;
        }
    }
    if (!added) return;
    std::string why;
    if (!Save(&why)) Log::Error("Notifications: " + why);
}

std::optional<int> LocalNotifications::ScheduleNotification(const PendingNotification& notification,
                                                            std::string* error) {
    if (!notification.deliveryTime.IsValid()) {
        if (error) *error = "the delivery time is not a valid date";
        return std::nullopt;
    }
    // The id in the caller's notification is ignored. The copy gets a fresh one, which is returned
    // once the file has been written.
    PendingNotification p = notification;
    p.id = TakeId();
    pending_.push_back(p);
    if (!Save(error)) {
        // Takes back the entry just added, so memory holds what it held before. The id stays used,
        // and the next call gets the following number.
        pending_.pop_back();
        return std::nullopt;
    }
    return p.id;
}

int LocalNotifications::TakeId() {
    const int id = nextId_;
    // Ids go round rather than overflow; two billion reminders later the early ones are gone.
    nextId_ = nextId_ < std::numeric_limits<int>::max() ? nextId_ + 1 : 1;
    return id;
}

// Swaps the whole pending list for `plan` with a single write. Results and errors line up with the
// plan by index: with `nextId_` at 5 and an invalid date in the second of three entries, the ids
// are 5, none and 6. If the write fails, the old list and counter return and all ids are empty.
std::vector<std::optional<int>> LocalNotifications::ReplaceAll(
    const std::vector<PendingNotification>& plan, std::vector<std::string>* errors) {
    std::vector<std::optional<int>> ids(plan.size());
    if (errors) errors->assign(plan.size(), "");
    std::vector<PendingNotification> before;
    // The swap sets the old list aside without copying it and leaves `pending_` empty for the
    // plan.
    before.swap(pending_);
    const int nextIdBefore = nextId_;
    for (size_t i = 0; i < plan.size(); ++i) {
        if (!plan[i].deliveryTime.IsValid()) {
            if (errors) (*errors)[i] = "the delivery time is not a valid date";
            continue;
        }
        pending_.push_back(plan[i]);
        pending_.back().id = TakeId();
        ids[i] = pending_.back().id;
    }
    std::string why;
    if (Save(&why)) return ids;
    // Nothing changed: what was pending stays pending, and every one of the plan failed.
    pending_.swap(before);
    // The counter can go back because none of these ids has reached the caller yet.
    nextId_ = nextIdBefore;
    for (size_t i = 0; i < plan.size(); ++i)
        if (ids[i]) {
            // Only entries that had received an id get the write error. Those refused for their
            // date keep that message.
            ids[i].reset();
            if (errors) (*errors)[i] = why;
        }
    return ids;
}

void LocalNotifications::CancelAllNotifications() {
    // An empty list alone is no reason to skip the write. After a failed load or save the file may
    // still hold old entries, and they would return on the next run.
    if (pending_.empty() && matchesFile_) return;
    pending_.clear();
    std::string why;
    if (!Save(&why)) Log::Error("Notifications: " + why);
}

void LocalNotifications::CancelNotification(int id) {
    std::erase_if(pending_, [id](const PendingNotification& p) { return p.id == id; });
    std::string why;
    if (!Save(&why)) Log::Error("Notifications: " + why);
}

void LocalNotifications::ClearShownNotifications() {
    Log::Info("Notifications: the tray was cleared");
}
