#pragma once

#include <string>
#include <vector>

#include "platform/services/INotificationWrapper.h"

// Local notifications on desktop: the channels and the pending notifications are kept in
// <data-dir>/notifications.json (written at once on every change; a change that changes nothing is
// not written), as the phone's notification service would keep them across runs. Clearing the tray
// is logged.
class LocalNotifications : public INotificationWrapper {
  public:
    LocalNotifications(std::string path, bool openedFromNotification);

    void Initialize(const std::vector<NotificationChannel>& channels) override;
    PendingNotification CreateNotification() override { return {}; }
    std::optional<int> ScheduleNotification(const PendingNotification& notification,
                                            std::string* error) override;
    void CancelAllNotifications() override;
    std::vector<std::optional<int>> ReplaceAll(const std::vector<PendingNotification>& plan,
                                               std::vector<std::string>* errors) override;
    void CancelNotification(int id) override;
    bool OpenedFromNotification() const override { return openedFromNotification_; }
    void ClearShownNotifications() override;

    const std::vector<PendingNotification>& Pending() const { return pending_; }
    const std::vector<NotificationChannel>& Channels() const { return channels_; }

  private:
    void Load();
    bool Save(std::string* error);
    // The next id, going round rather than overflowing.
    int TakeId();

    std::string path_;
    bool openedFromNotification_;
    std::vector<NotificationChannel> channels_;
    std::vector<PendingNotification> pending_;
    int nextId_ = 1;
    bool matchesFile_ = false;  // what is held was read from the file or written to it
};
