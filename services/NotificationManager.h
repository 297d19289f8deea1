#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/Singleton.h"
#include "platform/Component.h"
#include "platform/LocalClock.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "services/NotiType.h"
#include "services/NotificationConfig.h"

class INotificationWrapper;
class IDevice;
struct PendingNotification;

// Plans the reminder notifications for the rest of the month, on the first start of the app
// in each calendar month: two a day on weekdays, four on weekend days (today only those still
// ahead). Clears the tray when the app is opened from a notification. The reminders switch of
// the settings turns all of it off. At start-up the planning waits until the first frame is on
// screen, and a month's plan is handed to the notification service as one change.
class NotificationManager : public Singleton<NotificationManager> {
  public:
    // Authored.
    NotificationConfig data;
    std::vector<std::string> contents;
    std::shared_ptr<INotificationWrapper> manager;
    std::shared_ptr<IDevice> device;  // the display name for the title
    std::vector<NotiDataConfig> weekendSlots = {{NotiType::WEEKEND_11AM, 11},
                                                {NotiType::WEEKEND_15PM, 15},
                                                {NotiType::WEEKEND_19PM, 19},
                                                {NotiType::WEEKEND_22PM, 22}};

    bool isInited = false;
    std::string channelId = "default_channel";
    int monthNoti = 0;
    int yearNoti = 0;
    int target12am = 12;  // noon
    int target9pm = 21;
    int currentDay = 1, currentMonth = 1, currentYear = 1970;
    LocalDateTime dateValue;

    void Awake() override;

    void ScheduleNotification();
    void SendNotification(NotiType notiType, const LocalDateTime& fireTime);
    void SendNotification(const std::string& title, const std::string& body,
                          const LocalDateTime& deliveryTime, std::optional<int> badgeNumber,
                          bool reschedule, const std::string& channel, const std::string& smallIcon,
                          const std::string& largeIcon);
    void CancelPendingNotificationItem(const PendingNotification& item);

    // Whether a start in (month, year) plans, after a planning stored as (stored...).
    static bool ShouldPlan(int storedMonth, int storedYear, int month, int year);
    // The stored reminders switch (on unless turned off).
    static bool RemindersOn();
    static void StoreReminders(bool isOn);
    // Stores the switch; off cancels every pending reminder, on plans the rest of the month.
    void SetReminders(bool isOn);
    // The slots of one day planned at `hour`: weekdays at the two weekday hours, weekend days
    // the four weekend slots; today only those the hour has not passed.
    std::vector<NotiDataConfig> SlotsOfDay(bool weekend, bool today, int hour) const;

  private:
    Routine StartUpRoutine();
    void Plan();
    void RegisterChannels();

    // While a plan is made: the notifications it holds, handed over at its end.
    std::vector<PendingNotification>* plan_ = nullptr;
};
