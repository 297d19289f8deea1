/*
 * Builds the month's reminders from today's date, the slot tables and the authored records, then
 * hands them to the notification service. A start-up routine or the settings switch leads to
 * ScheduleNotification, which registers the channels once and calls Plan. Plan walks the days and
 * sends each slot through both SendNotification overloads, which collect into the list behind
 * plan_ instead of scheduling one by one. The month and year of the last plan are stored so that
 * later starts in that month skip the work.
 */
#include "services/NotificationManager.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "platform/services/IDevice.h"
#include "platform/services/INotificationWrapper.h"
#include "services/ServiceKeys.h"

void NotificationManager::Awake() {
    if (!Register()) return;
    GameObject::DontDestroyOnLoad(gameObject());

    Engine* engine = Engine::Current();
    // Planning starts from this date, so SetReminders reads the clock again in case the app has
    // been open past midnight.
    const LocalDateTime now = engine->clock().Now();
    currentDay = now.day;
    currentMonth = now.month;
    currentYear = now.year;

    if (!manager) {
        Log::Warning("NotificationManager: no notification service; no reminder is planned");
        return;
    }
    if (manager->OpenedFromNotification()) manager->ClearShownNotifications();
    StartCoroutine(StartUpRoutine());
}

Routine NotificationManager::StartUpRoutine() {
    // The notification store is written after the first frame is presented, not before it: one
    // frame for the first to render, the next to run in.
    const uint64_t startFrame = Time::frameCount64();
    // If the routine starts in frame 10, it goes on in frame 12.
    co_await Until([startFrame] { return Time::frameCount64() >= startFrame + 2; });
    if (!isInited) RegisterChannels();
    auto& store = Engine::Current()->store();
    // With nothing stored both values are 0, which matches no real month, so the first start
    // plans.
    monthNoti = store.GetInt(ServiceKeys::kMonthNoti, 0);
    yearNoti = store.GetInt(ServiceKeys::kYeahNoti, 0);
    if (!RemindersOn())
        manager->CancelAllNotifications();
    else if (ShouldPlan(monthNoti, yearNoti, currentMonth, currentYear))
        ScheduleNotification();
}

// Stored 5/2024 and today 5/2024 gives false. Stored 5/2023 gives true because the year differs,
// and stored 6/2024 gives true although it lies ahead.
bool NotificationManager::ShouldPlan(int storedMonth, int storedYear, int month, int year) {
    // Only the month already planned is skipped. A stored month after today's comes from a
    // clock that once ran ahead; waiting for it would leave the child without reminders.
    return storedYear != year || storedMonth != month;
}

// A missing key reads as 1, so reminders are on until the user turns them off.
bool NotificationManager::RemindersOn() {
    return Engine::Current()->store().GetInt(ServiceKeys::kReminders, 1) != 0;
}

void NotificationManager::StoreReminders(bool isOn) {
    auto& store = Engine::Current()->store();
    store.SetInt(ServiceKeys::kReminders, isOn ? 1 : 0);
    store.Flush();
}

// The choice is stored even without a notification service. Turning the switch on plans without
// asking ShouldPlan: turning it off cancels the reminders but leaves the month marked as planned,
// so a check would refuse to bring them back.
void NotificationManager::SetReminders(bool isOn) {
    StoreReminders(isOn);
    if (!manager) return;
    if (isOn) {
        // From now to the month's end, as on a first start (today's hour trims today only).
        const LocalDateTime now = Engine::Current()->clock().Now();
        currentDay = now.day;
        currentMonth = now.month;
        currentYear = now.year;
        ScheduleNotification();
    } else {
        manager->CancelAllNotifications();
    }
}

void NotificationManager::RegisterChannels() {
    std::vector<NotificationChannel> channels;
    for (const NotiData& d : data.dataList)
        channels.push_back({d.channelID, d.channelName, d.channelDes});
    if (manager) manager->Initialize(channels);
    isInited = true;
}

// The manager must be set before this is called, since Plan uses it unchecked; both callers here
// test it first.
void NotificationManager::ScheduleNotification() {
    if (!isInited) RegisterChannels();
    Plan();
}

std::vector<NotiDataConfig> NotificationManager::SlotsOfDay(bool weekend, bool today,
                                                            int hour) const {
    if (weekend) {
        // A slot's own hour counts as passed: at 14 three slots are kept (15, 19, 22), at 15 only
        // two (19, 22), and from 22 on none. The slots are taken from the end of the list, so
        // weekendSlots must stay in ascending order, and the hour limits here must change along
        // with its hours. The min keeps a shorter list from being overrun.
        if (!today) return weekendSlots;
        // Only today's slots that the planning hour has not passed.
        size_t keep = hour <= 10 ? 4 : hour <= 14 ? 3 : hour <= 18 ? 2 : hour <= 21 ? 1 : 0;
        keep = std::min(keep, weekendSlots.size());
        return {weekendSlots.end() - static_cast<std::ptrdiff_t>(keep), weekendSlots.end()};
    }
    const NotiDataConfig noon{NotiType::DAILY_12_AM, target12am};
    const NotiDataConfig evening{NotiType::DAILY_9_PM, target9pm};
    // Today at 11 both slots remain, at 12 only the evening one, and from 21 none. The limits are
    // fixed numbers that fit the hours 12 and 21, so they must move together with target12am and
    // target9pm.
    if (!today || hour <= 11) return {noon, evening};
    if (hour <= 20) return {evening};
    return {};
}

void NotificationManager::Plan() {
    Engine* engine = Engine::Current();
    std::vector<PendingNotification> plan;
    // While plan_ is set, SendNotification appends to this local list. It must be null again
    // before the list goes out of scope, and both overloads catch standard exceptions so that one
    // bad slot does not skip the reset.
    plan_ = &plan;
    const int hour = engine->clock().Now().hour;
    auto& store = engine->store();
    store.SetInt(ServiceKeys::kMonthNoti, currentMonth);
    store.SetInt(ServiceKeys::kYeahNoti, currentYear);
    const int lastDay = LocalClock::DaysInMonth(currentYear, currentMonth);
    // Both ends are included: planning on the 28th of a 30-day month covers the 28th, 29th and
    // 30th.
    for (int d = currentDay; d <= lastDay; ++d) {
        dateValue = LocalDateTime{currentYear, currentMonth, d, 0, 0, 0};
        const int dow = dateValue.DayOfWeek();
        // Day 0 is Sunday and day 6 is Saturday.
        const bool weekend = dow == 0 || dow == 6;
        if (weekend) Log::Progress(std::string("===date: ") + LocalDateTime::DayName(dow));
        for (const NotiDataConfig& slot : SlotsOfDay(weekend, d == currentDay, hour))
            SendNotification(slot.type, dateValue.WithTime(slot.time, 0, 0));
    }
    plan_ = nullptr;
    std::vector<std::string> why;
    // The answers are matched to the plan by index. An empty id marks a reminder that was not
    // planned, and the size checks allow for answer lists shorter than the plan.
    const std::vector<std::optional<int>> ids = manager->ReplaceAll(plan, &why);
    for (size_t i = 0; i < plan.size(); ++i)
        if (i >= ids.size() || !ids[i])
            Log::Error("Notification not planned for " + LocalClock::ToIso(plan[i].deliveryTime) +
                       ": " + (i < why.size() ? why[i] : std::string()));
}

// The first record of the kind supplies the channel and icons; a kind without a record is skipped
// silently. The body is drawn anew for each call, so the same text can come up on several days.
// With no texts the throw becomes a log line and only this slot is lost.
void NotificationManager::SendNotification(NotiType notiType, const LocalDateTime& fireTime) {
    const NotiData* record = nullptr;
    for (const NotiData& d : data.dataList)
        if (d.notiType == static_cast<int>(notiType)) {
            record = &d;
            break;
        }
    if (!record) return;
    try {
        if (contents.empty()) throw std::runtime_error("there is no body text to draw from");
        const std::string title = device ? device->DisplayName() : std::string();
        const std::string& body = contents[static_cast<size_t>(
            Engine::Current()->random().Range(0, static_cast<int>(contents.size())))];
        // A record without its own channel falls back to channelId.
        const std::string& channel = record->channelID.empty() ? channelId : record->channelID;
        SendNotification(title, body, fireTime, std::nullopt, false, channel, record->smallIconName,
                         record->largeIconName);
    } catch (const std::exception& e) {
        Log::Error(std::string("Notification not planned: ") + e.what());
    }
}

// Has two outcomes: during Plan the notification joins the list, and at other times it is
// scheduled at once and a refusal is logged. The `reschedule` argument is ignored.
void NotificationManager::SendNotification(const std::string& title, const std::string& body,
                                           const LocalDateTime& deliveryTime,
                                           std::optional<int> badgeNumber, bool /*reschedule*/,
                                           const std::string& channel, const std::string& smallIcon,
                                           const std::string& largeIcon) {
    if (!manager) return;
    try {
        PendingNotification n = manager->CreateNotification();
        n.title = title;
        n.body = body;
        // The channel id travels in the group field.
        n.group = channel;
        n.deliveryTime = deliveryTime;
        n.smallIcon = smallIcon;
        n.largeIcon = largeIcon;
        n.badgeNumber = badgeNumber;
        if (plan_) {
            plan_->push_back(std::move(n));
            return;
        }
        std::string why;
        if (!manager->ScheduleNotification(n, &why))
            Log::Error("Notification not planned for " + LocalClock::ToIso(deliveryTime) + ": " +
                       why);
    } catch (const std::exception& e) {
        Log::Error(std::string("Notification not planned: ") + e.what());
    }
}

void NotificationManager::CancelPendingNotificationItem(const PendingNotification& item) {
    if (manager) manager->CancelNotification(item.id);
}
