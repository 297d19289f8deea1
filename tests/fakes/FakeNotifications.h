/*
 * Keeps the planned notifications in a list in place of a system scheduler and counts the calls
 * made on it. ReplaceAll works through CancelAllNotifications and ScheduleNotification, so it
 * moves their state and obeys the failure switch as well. Cancelling a single id is just noted;
 * the plan keeps the entry.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/services/INotificationWrapper.h"

// Records what the app plans; scheduling can be made to fail.
class FakeNotifications : public INotificationWrapper {
  public:
    std::vector<NotificationChannel> channels;
    std::vector<PendingNotification> scheduled;
    std::vector<int> cancelled;
    // Each ReplaceAll raises cancelAlls too, so direct cancels are cancelAlls minus replaceAlls.
    int cancelAlls = 0, replaceAlls = 0, trayClears = 0, initializations = 0;
    bool openedFromNotification = false;
    bool failScheduling = false;

    void Initialize(const std::vector<NotificationChannel>& c) override {
        ++initializations;
        channels.insert(channels.end(), c.begin(), c.end());
    }
    PendingNotification CreateNotification() override { return {}; }
    std::optional<int> ScheduleNotification(const PendingNotification& n,
                                            std::string* error) override {
        if (failScheduling) {
            if (error) *error = "the notification service refused it";
            return std::nullopt;
        }
        scheduled.push_back(n);
        // The id is the list's new size: 1 for the first entry, and 1 again after everything was
        // cancelled. It is set on the stored copy, so the caller learns it from the return value.
        scheduled.back().id = static_cast<int>(scheduled.size());
        return scheduled.back().id;
    }
    void CancelAllNotifications() override {
        ++cancelAlls;
        scheduled.clear();
    }
    std::vector<std::optional<int>> ReplaceAll(const std::vector<PendingNotification>& plan,
                                               std::vector<std::string>* errors) override {
        ++replaceAlls;
        CancelAllNotifications();
        std::vector<std::optional<int>> ids;
        // Sized before the loop so that errors[i] belongs to plan[i] and stays "" when that entry
        // was scheduled.
        if (errors) errors->assign(plan.size(), "");
        for (size_t i = 0; i < plan.size(); ++i)
            ids.push_back(ScheduleNotification(plan[i], errors ? &(*errors)[i] : nullptr));
        return ids;
    }
    void CancelNotification(int id) override { cancelled.push_back(id); }
    bool OpenedFromNotification() const override { return openedFromNotification; }
    void ClearShownNotifications() override { ++trayClears; }
};
