/*
 * Checks how monthly reminders are planned, stored and written to disk. Each simulated start
 * builds a new engine at a fixed local time on one temporary folder, so the month and year saved
 * by one start decide what the next one does. Most cases read the resulting schedule from a
 * recording fake, renewed for each start, and compare it with a plan computed independently here.
 * The remaining ones use the file-backed notification service, and one of those counts how often
 * its file lands on disk.
 */
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <map>
#include <memory>

#include "fakes/FakeDevice.h"
#include "fakes/FakeNotifications.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/KeyValueStore.h"
#include "platform/LocalClock.h"
#include "platform/Log.h"
#include "platform/services/local/LocalNotifications.h"
#include "services/NotificationManager.h"
#include "unit/util/TempDir.h"

namespace {

// An empty channel still gives a name and a description (" name", " description"); only channelID
// is then empty, which is how the fallback group is exercised.
NotiData Record(int type, const std::string& channel) {
    NotiData d;
    d.notiType = type;
    d.channelID = channel;
    d.channelName = channel + " name";
    d.channelDes = channel + " description";
    d.smallIconName = "icon_small";
    d.largeIconName = "icon_large";
    return d;
}

// The plan worked out here without the planner's code: every day from the start to the month's
// end, weekdays at 12 and 21, Saturdays and Sundays at 11, 15, 19 and 22, and on the start day
// only the hours still ahead. Day of the week by Sakamoto's method (0 = Sunday).
int DayOfWeek(int y, int m, int d) {
    static const int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count with the year before, so that a leap day is not added until it
    // has passed.
    if (m < 3) y -= 1;
    // For 2026-12-16: 2026 + 506 - 20 + 5 + 4 + 16 = 2537, and 2537 % 7 = 3, a Wednesday.
    return (y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7;
}
int DaysIn(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2020 and 2000 are leap years, 2100 is not.
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}
// A day gets a key only once an hour is pushed for it, so a start day with nothing ahead is absent
// rather than present with an empty list. Plan() behaves the same way, which lets the two maps be
// compared directly.
std::map<int, std::vector<int>> ExpectedPlan(int y, int m, int startDay, int startHour) {
    std::map<int, std::vector<int>> plan;
    for (int d = startDay; d <= DaysIn(y, m); ++d) {
        const int dow = DayOfWeek(y, m, d);
        const bool weekend = dow == 0 || dow == 6;
        const std::vector<int> hours =
            weekend ? std::vector<int>{11, 15, 19, 22} : std::vector<int>{12, 21};
        // Only whole hours are compared, and strictly: a start at 12:00 or at 12:59 both lose the
        // 12 o'clock slot.
        for (int h : hours)
            if (d != startDay || h > startHour) plan[d].push_back(h);
    }
    return plan;
}

// One run of the app at a fixed local time on a data folder that survives runs.
class NotificationTest : public ::testing::Test {
  protected:
    void SetUp() override { Log::SetStderr(false); }
    // The engine goes first, so anything it logs while being destroyed still stays off stderr.
    void TearDown() override {
        engine.reset();
        Log::SetStderr(true);
    }

    // The store persists between calls because the folder does, while the fake is new each time,
    // so its counters describe the latest start alone. Fields such as contents must be changed
    // before the call, since they are handed to the manager here.
    NotificationManager* Run(const std::string& now, bool fromNotification = false) {
        // Without this, make_unique below would build the new engine while the old one still had
        // the same folder open.
        engine.reset();
        // The log in memory spans runs; searching from this mark keeps lines of earlier starts
        // from satisfying a check.
        logStart = Log::MemorySize();
        EngineOptions o;
        o.dataDir = dir.Path();
        o.seed = 7;
        o.now = now;
        engine = std::make_unique<Engine>(o);
        engine->RegisterScene(0, "Test", [] {});
        EXPECT_TRUE(engine->StartScene(0));
        wrapper = std::make_shared<FakeNotifications>();
        wrapper->openedFromNotification = fromNotification;
        GameObject* go = GameObject::Create("NotificationManager");
        // Inactive while the fields are filled in, so the manager starts only at SetActive(true),
        // with everything in place.
        go->SetActive(false);
        auto* m = go->AddComponent<NotificationManager>();
        m->manager = wrapper;
        m->device = device;
        m->contents = contents;
        // Types 1 and 2 serve weekdays at 12 and 21, and 8 to 11 serve weekends. Type 2 has no
        // channel on purpose, to reach the default group.
        m->data.dataList = {Record(1, "glyphie_daily"),    Record(2, ""),
                            Record(8, "glyphie_weekend"),  Record(9, "glyphie_weekend"),
                            Record(10, "glyphie_weekend"), Record(11, "glyphie_weekend")};
        go->SetActive(true);
        // The planning of a start waits for the first frame to be presented.
        EXPECT_EQ(wrapper->initializations, 0) << "nothing before the first frame";
        engine->StepFrames(2);
        // Puts the stored month and year on disk, where the next run on this folder looks for
        // them.
        engine->store().Flush();
        return m;
    }
    // Delivery times by day of the month: "HH" list.
    std::map<int, std::vector<int>> Plan() const {
        std::map<int, std::vector<int>> plan;
        // Hours keep the order of scheduling, so a comparison also proves that each day's
        // reminders were handed over from early to late. Only the day number is kept, not the
        // month.
        for (auto& n : wrapper->scheduled) plan[n.deliveryTime.day].push_back(n.deliveryTime.hour);
        return plan;
    }

    TempDir dir;
    std::unique_ptr<Engine> engine;
    // Replaced by each Run; read it after the call, not before.
    std::shared_ptr<FakeNotifications> wrapper;
    std::shared_ptr<FakeDevice> device = std::make_shared<FakeDevice>();
    std::vector<std::string> contents = {"Come and play!", "A new letter is waiting."};
    size_t logStart = 0;
};

// Starts on a weekday between its two slots, so the first day keeps only 21.
TEST_F(NotificationTest, FirstStartPlansTheRestOfTheMonth) {
    // Wednesday 16 December 2026, 13:00.
    Run("2026-12-16T13:00:00");
    // Written out by hand, so the next check also proves ExpectedPlan before other tests rely on
    // it.
    const std::map<int, std::vector<int>> want = {{16, {21}},
                                                  {17, {12, 21}},
                                                  {18, {12, 21}},
                                                  {19, {11, 15, 19, 22}},
                                                  {20, {11, 15, 19, 22}},
                                                  {21, {12, 21}},
                                                  {22, {12, 21}},
                                                  {23, {12, 21}},
                                                  {24, {12, 21}},
                                                  {25, {12, 21}},
                                                  {26, {11, 15, 19, 22}},
                                                  {27, {11, 15, 19, 22}},
                                                  {28, {12, 21}},
                                                  {29, {12, 21}},
                                                  {30, {12, 21}},
                                                  {31, {12, 21}}};
    EXPECT_EQ(Plan(), want);
    EXPECT_EQ(Plan(), ExpectedPlan(2026, 12, 16, 13));
    EXPECT_EQ(wrapper->cancelAlls, 1);
    EXPECT_EQ(wrapper->replaceAlls, 1) << "the month is handed over as one plan";
    const PendingNotification& first = wrapper->scheduled.front();
    EXPECT_EQ(first.title, "Example");
    EXPECT_EQ(first.group, "default_channel") << "a record without a channel";
    EXPECT_EQ(first.smallIcon, "icon_small");
    EXPECT_EQ(first.deliveryTime.minute + first.deliveryTime.second, 0);
    // Index 0 is the 16th at 21, 1 is the 17th at 12, and 5 is the 19th at 11, the first weekend
    // slot.
    EXPECT_EQ(wrapper->scheduled[1].group, "glyphie_daily");
    EXPECT_EQ(wrapper->scheduled[5].group, "glyphie_weekend");
    EXPECT_FALSE(first.badgeNumber.has_value());
    EXPECT_EQ(engine->store().GetInt("monthNoti"), 12);
    EXPECT_EQ(engine->store().GetInt("YeahNoti"), 2026);
    EXPECT_TRUE(Log::Contains("===date: Saturday", logStart));
    // One channel for each record, repeats included: the six records hold only three distinct ids.
    EXPECT_EQ(wrapper->channels.size(), 6u);
    EXPECT_EQ(wrapper->trayClears, 0);
}

// The second start finds 12/2026 stored and leaves the existing plan alone, without even a cancel.
// The third finds another month and plans again, although January's number is lower than
// December's.
TEST_F(NotificationTest, OnceAMonthAndAgainInJanuary) {
    Run("2026-12-16T13:00:00");
    Run("2026-12-20T09:00:00");
    EXPECT_EQ(wrapper->cancelAlls, 0);
    EXPECT_TRUE(wrapper->scheduled.empty());
    Run("2027-01-02T09:30:00", true);
    EXPECT_EQ(wrapper->cancelAlls, 1);
    EXPECT_EQ(engine->store().GetInt("monthNoti"), 1);
    EXPECT_EQ(engine->store().GetInt("YeahNoti"), 2027);
    EXPECT_EQ(Plan().begin()->first, 2);
    EXPECT_EQ(Plan().at(2), (std::vector<int>{11, 15, 19, 22})) << "a Saturday at 9:30";
    EXPECT_EQ(wrapper->trayClears, 1) << "opened from a reminder";
}

// Only the row whose stored month and year both match today's skips planning. Comparing months by
// size would fail either way: 12/2026 then 1/2027 has the larger month stored, 5/2030 then 12/2026
// the smaller.
TEST(NotificationPlanning, StartsThatPlan) {
    struct Case {
        int storedMonth, storedYear, month, year;
        bool plans;
    };
    // A stored month after today's comes from a clock that ran ahead: planning runs.
    const Case cases[] = {{0, 0, 5, 2026, true},    {12, 2026, 1, 2027, true},
                          {4, 2026, 5, 2026, true}, {5, 2026, 5, 2026, false},
                          {6, 2026, 5, 2026, true}, {1, 2027, 12, 2026, true},
                          {5, 2030, 12, 2026, true}};
    for (const Case& c : cases)
        EXPECT_EQ(NotificationManager::ShouldPlan(c.storedMonth, c.storedYear, c.month, c.year),
                  c.plans)
            << c.storedMonth << "/" << c.storedYear << " then " << c.month << "/" << c.year;
}

// Tries the hours on both sides of the slots: a slot equal to the current hour is already lost, so
// 11 on a weekday gives 12 and 21, but 12 gives only 21.
TEST(NotificationPlanning, SlotsByThePlanningHour) {
    NotificationManager m;
    // The hour matters only when today is true; the calls with false pass 23, past every slot, to
    // show that it is ignored.
    auto hours = [&](bool weekend, bool today, int hour) {
        std::vector<int> out;
        for (auto& s : m.SlotsOfDay(weekend, today, hour)) out.push_back(s.time);
        return out;
    };
    using V = std::vector<int>;
    EXPECT_EQ(hours(false, true, 11), (V{12, 21}));
    EXPECT_EQ(hours(false, true, 12), (V{21}));
    EXPECT_EQ(hours(false, true, 20), (V{21}));
    EXPECT_EQ(hours(false, true, 21), V{});
    EXPECT_EQ(hours(false, false, 23), (V{12, 21})) << "later weekdays get both";
    EXPECT_EQ(hours(true, true, 10), (V{11, 15, 19, 22}));
    EXPECT_EQ(hours(true, true, 11), (V{15, 19, 22}));
    EXPECT_EQ(hours(true, true, 14), (V{15, 19, 22}));
    EXPECT_EQ(hours(true, true, 15), (V{19, 22}));
    EXPECT_EQ(hours(true, true, 18), (V{19, 22}));
    EXPECT_EQ(hours(true, true, 19), V{22});
    EXPECT_EQ(hours(true, true, 21), V{22});
    EXPECT_EQ(hours(true, true, 22), V{});
    EXPECT_EQ(hours(true, false, 23), (V{11, 15, 19, 22})) << "later weekend days get all four";
}

// The late first start of a month on a weekday (Wednesday 2 December 2026, 22:30) used to plan
// 42 weekday reminders and no weekend one; a clock that once ran ahead to May 2030 stopped all
// planning until then.
TEST_F(NotificationTest, LateStartsAndAClockThatRanAheadPlanTheWholeRestOfTheMonth) {
    // Both Wednesday slots are past at 22:30, so the plan has to begin on the 3rd and still tell
    // weekdays from weekends after that.
    Run("2026-12-02T22:30:00");
    EXPECT_EQ(DayOfWeek(2026, 12, 2), 3);
    EXPECT_EQ(Plan(), ExpectedPlan(2026, 12, 2, 22));
    EXPECT_EQ(Plan().count(2), 0u);
    EXPECT_EQ(Plan().at(5), (std::vector<int>{11, 15, 19, 22})) << "the first Saturday";

    // Imitates a plan saved while the clock showed May 2030. It is flushed because Run discards
    // this engine and opens the folder anew.
    engine->store().SetInt("monthNoti", 5);
    engine->store().SetInt("YeahNoti", 2030);
    engine->store().Flush();
    Run("2026-12-16T13:00:00");
    EXPECT_EQ(wrapper->cancelAlls, 1);
    EXPECT_EQ(Plan(), ExpectedPlan(2026, 12, 16, 13));
    EXPECT_EQ(engine->store().GetInt("monthNoti"), 12);
    EXPECT_EQ(engine->store().GetInt("YeahNoti"), 2026);
    Run("2026-12-20T09:00:00");
    EXPECT_TRUE(wrapper->scheduled.empty()) << "the month is planned now";

    // A leap February, started on its Saturday the 1st at 10:00, and a 31-day month.
    Run("2020-02-01T10:00:00");
    // The stored month is 12/2026 here, so going back to 2020 also has to trigger planning. At
    // 10:00 all four Saturday slots are still ahead.
    EXPECT_EQ(Plan(), ExpectedPlan(2020, 2, 1, 10));
    EXPECT_EQ(Plan().rbegin()->first, 29);
    // The last day of a month, a Tuesday: the plan is a single day with 12 and 21.
    Run("2021-08-31T11:00:00");
    EXPECT_EQ(Plan(), ExpectedPlan(2021, 8, 31, 11));
}

// Follows the switch through off, a start in a new month while off, and on again in the middle of
// that month.
TEST_F(NotificationTest, TheRemindersSwitchCancelsEverythingAndPlansTheRestWhenOn) {
    NotificationManager* m = Run("2026-12-16T13:00:00");
    EXPECT_TRUE(NotificationManager::RemindersOn()) << "on unless turned off";
    m->SetReminders(false);
    EXPECT_TRUE(wrapper->scheduled.empty());
    // One cancel came from planning at the start, the second from turning reminders off.
    EXPECT_EQ(wrapper->cancelAlls, 2);
    // The fallback of 1 differs from the expected 0, so the check passes only if the value was
    // really stored.
    EXPECT_EQ(engine->store().GetInt("reminders", 1), 0);

    // Off holds across starts, also in a month not planned yet.
    Run("2027-01-04T09:00:00");
    EXPECT_TRUE(wrapper->scheduled.empty());
    EXPECT_FALSE(NotificationManager::RemindersOn());

    m = Run("2027-01-04T09:00:00");
    // Time moves on while the app runs. Turning reminders on has to plan from the clock's present,
    // Wednesday the 20th at 15:30, and not from the start on the 4th; that day therefore gets only
    // 21.
    engine->clock().SetFixed(*LocalClock::ParseIso("2027-01-20T15:30:00"));
    m->SetReminders(true);
    EXPECT_EQ(Plan(), ExpectedPlan(2027, 1, 20, 15));
    EXPECT_EQ(engine->store().GetInt("monthNoti"), 1);
    // Turning the switch on also stored the month, so this start has nothing left to plan.
    Run("2027-01-25T09:00:00");
    EXPECT_TRUE(wrapper->scheduled.empty()) << "January is planned";
}

// With body texts, this start would have had four slots, 12 and 21 on both the 30th and the 31st.
// With none, nothing is scheduled, yet the month is stored, so later December starts do not try
// again.
TEST_F(NotificationTest, FailuresAreLoggedAndPlanningGoesOn) {
    contents.clear();
    Run("2026-12-30T08:00:00");
    EXPECT_TRUE(wrapper->scheduled.empty());
    EXPECT_TRUE(Log::Contains("Notification not planned: there is no body text", logStart));
    EXPECT_EQ(engine->store().GetInt("monthNoti"), 12) << "the month counts as planned";
}

// The inner block destroys the first service before a second one opens the same path, so what the
// second reports can come only from the file.
TEST(LocalNotificationsFile, KeepsPendingNotificationsAcrossRuns) {
    TempDir dir;
    const std::string path = dir / "notifications.json";
    {
        LocalNotifications n(path, false);
        // The id "a" comes twice; two channels are expected in the end, so a repeated id does not
        // add another.
        n.Initialize({{"a", "A", "first"}, {"a", "A", "again"}, {"b", "B", "second"}});
        PendingNotification p;
        p.title = "Glyphie ABC";
        p.body = "Come and play!";
        p.group = "a";
        p.deliveryTime = {2026, 12, 16, 21, 0, 0};
        std::string why;
        auto first = n.ScheduleNotification(p, &why);
        auto second = n.ScheduleNotification(p, &why);
        // Stops the test here on failure, because first is dereferenced next.
        ASSERT_TRUE(first && second);
        n.CancelNotification(*first);
        // 30 February is refused and leaves nothing behind: one pending entry remains, the second
        // of the two scheduled above.
        p.deliveryTime = {2026, 2, 30, 0, 0, 0};
        EXPECT_FALSE(n.ScheduleNotification(p, &why)) << "not a date";
    }
    LocalNotifications again(path, false);
    ASSERT_EQ(again.Pending().size(), 1u);
    EXPECT_EQ(again.Pending()[0].deliveryTime, (LocalDateTime{2026, 12, 16, 21, 0, 0}));
    EXPECT_EQ(again.Channels().size(), 2u);
    std::string why;
    auto next = again.ScheduleNotification(again.Pending()[0], &why);
    ASSERT_TRUE(next);
    EXPECT_GT(*next, again.Pending()[0].id) << "ids are not reused";
    again.CancelAllNotifications();
    // Read through a new object, which shows that the cancel reached the file and not just memory.
    EXPECT_TRUE(LocalNotifications(path, false).Pending().empty());
}

// Counts the files that land as `name` in `folder` (a write puts a whole new file in place).
class Landings {
  public:
    Landings(const std::string& folder, std::string name) : name_(std::move(name)) {
        // Non-blocking, so that Count() can read until the queue is empty and then return instead
        // of waiting for another event.
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        // The folder is watched rather than the file, because a rename puts a new inode under the
        // name and a watch on the old file would miss it. A rename into place and a direct write
        // both count.
        inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~Landings() { close(fd_); }
    // The total runs from construction and is not reset, so an unchanged number on a later call
    // means no landing in between.
    int Count() {
        // Aligned because the bytes are read in place as inotify_event.
        alignas(inotify_event) char buf[8192];
        for (ssize_t n; (n = read(fd_, buf, sizeof buf)) > 0;)
            for (char* p = buf; p < buf + n;) {
                auto* e = reinterpret_cast<inotify_event*>(p);
                // len is zero for an event without a name. Other files in the folder, such as the
                // store's, are filtered out here.
                if (e->len && name_ == e->name) ++count_;
                // Events vary in size: len covers the name with its padding, so this step reaches
                // the next header.
                p += sizeof(inotify_event) + e->len;
            }
        return count_;
    }

  private:
    std::string name_;
    int fd_ = -1;
    int count_ = 0;
};

// The local notification service on disk: a month's planning writes its file once, and a
// start that has nothing to plan does not write it at all.
TEST_F(NotificationTest, APlanningWritesTheNotificationFileOnce) {
    const std::string path = dir / "notifications.json";
    // Does what Run does, but with the file-backed service in place of the fake.
    auto start = [&](const std::string& now) {
        engine.reset();
        EngineOptions o;
        o.dataDir = dir.Path();
        o.now = now;
        engine = std::make_unique<Engine>(o);
        engine->RegisterScene(0, "Test", [] {});
        EXPECT_TRUE(engine->StartScene(0));
        GameObject* go = GameObject::Create("NotificationManager");
        go->SetActive(false);
        auto* m = go->AddComponent<NotificationManager>();
        m->manager = std::make_shared<LocalNotifications>(path, false);
        m->contents = contents;
        m->data.dataList = {Record(1, "glyphie_daily"),    Record(2, "glyphie_daily"),
                            Record(8, "glyphie_weekend"),  Record(9, "glyphie_weekend"),
                            Record(10, "glyphie_weekend"), Record(11, "glyphie_weekend")};
        go->SetActive(true);
        engine->StepFrames(3);
        // The cast holds because a LocalNotifications was put into the field above. Use the
        // pointer before the next start, which replaces the engine and manager.
        return static_cast<LocalNotifications*>(m->manager.get());
    };
    start("2026-12-16T13:00:00");  // the channels and the first plan

    // Created after the first start, so the writes of December's planning are not counted.
    Landings landings(dir.Path(), "notifications.json");
    LocalNotifications* local = start("2027-01-02T09:30:00");
    // From Saturday 2 January at 9: ten weekend days of four and twenty weekdays of two make 80.
    // An equal pending count also shows that December's reminders are gone.
    size_t january = 0;
    for (const auto& [day, hours] : ExpectedPlan(2027, 1, 2, 9)) january += hours.size();
    EXPECT_EQ(local->Pending().size(), january);
    EXPECT_EQ(landings.Count(), 1) << "January in one write";
    start("2027-01-05T09:30:00");
    EXPECT_EQ(landings.Count(), 1) << "January is planned: nothing to write";
    EXPECT_EQ(LocalNotifications(path, false).Pending().size(), january);
}

}  // namespace
