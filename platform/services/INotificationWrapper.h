#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/LocalClock.h"

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
};

// A local notification to deliver at a local date and time.
struct PendingNotification {
    int id = 0;  // given by the wrapper when scheduled
    std::string title;
    std::string body;
    std::string group;  // the channel id
    LocalDateTime deliveryTime;
    std::string smallIcon;
    std::string largeIcon;
    std::optional<int> badgeNumber;
};

// The platform's local notifications: channels, pending notifications and the tray.
class INotificationWrapper {
  public:
    virtual ~INotificationWrapper() = default;
    // A channel id given again keeps its first registration.
    virtual void Initialize(const std::vector<NotificationChannel>& channels) = 0;
    virtual PendingNotification CreateNotification() = 0;
    // The id of the scheduled notification, or nullopt with *error saying why.
    virtual std::optional<int> ScheduleNotification(const PendingNotification& notification,
                                                    std::string* error) = 0;
    virtual void CancelAllNotifications() = 0;
    // Cancels every pending notification and schedules `plan` in their place, as one change
    // (a month of reminders is one write, not one per reminder). For each of `plan`: its id, or
    // nullopt with (*errors)[i] saying why.
    virtual std::vector<std::optional<int>> ReplaceAll(const std::vector<PendingNotification>& plan,
                                                       std::vector<std::string>* errors) = 0;
    virtual void CancelNotification(int id) = 0;
    // The notification centre: whether this run was opened by tapping a notification.
    virtual bool OpenedFromNotification() const = 0;
    // Removes the notifications shown in the tray.
    virtual void ClearShownNotifications() = 0;
};
