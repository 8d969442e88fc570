#include "models/team_busy.h"
#include "models/time_slot.h"

#include <QTimeZone>

#include "model_test_support.h"

using namespace velmora;
using namespace velmora::test;
using namespace Qt::StringLiterals;

namespace {
const QUuid kA = uuid("dddddddd-0000-4000-8000-000000000001");
QDateTime utc(int h, int m = 0) { return QDateTime(QDate(2025, 3, 10), QTime(h, m), QTimeZone::utc()); }
const char* kSlot = R"({"id":"dddddddd-0000-4000-8000-000000000001","workspace_id":"dddddddd-0000-4000-8000-000000000002",
    "user_id":"dddddddd-0000-4000-8000-000000000003","series_id":"dddddddd-0000-4000-8000-000000000004","title":"Focus",
    "start_time":"2025-03-10T09:00:00Z","end_time":"2025-03-10T10:00:00Z","color":"#ff0000"})";
}  // namespace

TEST(TimeSlot, Decoding) {
    runDecodeCases<TimeSlot>({
        {"no area", kSlot, false,
         [](const TimeSlot& s) {
             EXPECT_FALSE(s.areaId);
             EXPECT_FALSE(encode(s).contains("area_id"_L1));
             expectRoundTrip(s);
         }},
        {"null area equals missing", R"({"id":"dddddddd-0000-4000-8000-000000000001","workspace_id":"dddddddd-0000-4000-8000-000000000002",
            "user_id":"dddddddd-0000-4000-8000-000000000003","series_id":"dddddddd-0000-4000-8000-000000000004","title":"Focus",
            "start_time":"2025-03-10T09:00:00Z","end_time":"2025-03-10T10:00:00Z","color":"#ff0000","area_id":null})", false,
         [](const TimeSlot& s) { EXPECT_TRUE(s == decode<TimeSlot>(kSlot)); }},
        {"no colour", R"({"id":"dddddddd-0000-4000-8000-000000000001","workspace_id":"dddddddd-0000-4000-8000-000000000002",
            "user_id":"dddddddd-0000-4000-8000-000000000003","series_id":"dddddddd-0000-4000-8000-000000000004","title":"Focus",
            "start_time":"2025-03-10T09:00:00Z","end_time":"2025-03-10T10:00:00Z"})", true},
    });
    runDecodeCases<TimeSlotMember>({
        {"pending", R"({"slot_id":"dddddddd-0000-4000-8000-000000000001","user_id":"dddddddd-0000-4000-8000-000000000002","status":"pending"})", false},
        {"accepted", R"({"slot_id":"dddddddd-0000-4000-8000-000000000001","user_id":"dddddddd-0000-4000-8000-000000000002","status":"accepted"})", false},
        {"declined", R"({"slot_id":"dddddddd-0000-4000-8000-000000000001","user_id":"dddddddd-0000-4000-8000-000000000002","status":"declined"})", false,
         [](const TimeSlotMember& m) {
             EXPECT_EQ(m.status, TimeSlotMember::Status::declined);
             expectRoundTrip(m);
         }},
        {"maybe is strict", R"({"slot_id":"dddddddd-0000-4000-8000-000000000001","user_id":"dddddddd-0000-4000-8000-000000000002","status":"maybe"})", true},
    });
}

TEST(TimeSlot, InsertAndUpdateBodies) {
    const TimeSlotInsert insert{kA, kA, kA, u"Focus"_s, utc(9), utc(10), u"#00ff00"_s, std::nullopt};
    EXPECT_EQ(keysOf(encode(insert)), sortedKeys({u"workspace_id"_s, u"user_id"_s, u"series_id"_s, u"title"_s, u"start_time"_s,
                                                  u"end_time"_s, u"color"_s}));

    struct Case {
        const char* name;
        TimeSlotUpdate update;
        const char* json;
        bool empty;
        bool changesTime;
    };
    const std::vector<Case> cases{
        {"nothing", {}, "{}", true, false},
        {"clear area", {.areaId = PatchField<QUuid>::clear()}, R"({"area_id":null})", false, false},
        {"set area", {.areaId = PatchField<QUuid>::set(kA)}, R"({"area_id":"DDDDDDDD-0000-4000-8000-000000000001"})", false, false},
        {"title only", {.title = u"New"_s}, R"({"title":"New"})", false, false},
        {"end only", {.endTime = utc(11)}, R"({"end_time":"2025-03-10T11:00:00.000Z"})", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(encode(c.update), jsonObject(c.json));
        EXPECT_EQ(c.update.isEmpty(), c.empty);
        EXPECT_EQ(c.update.changesTime(), c.changesTime);
    }
    EXPECT_FALSE((TimeSlotUpdate{.areaId = PatchField<QUuid>::clear()} == TimeSlotUpdate{}));

    TimeSlot slot = decode<TimeSlot>(kSlot);
    slot.areaId = kA;
    TimeSlotUpdate{.title = u"Deep work"_s, .areaId = PatchField<QUuid>::clear(), .startTime = utc(8)}.applyTo(slot);
    EXPECT_EQ(slot.title, u"Deep work"_s);
    EXPECT_FALSE(slot.areaId);
    EXPECT_EQ(slot.startTime, utc(8));
    EXPECT_EQ(slot.endTime, utc(10));
}

TEST(TeamBusy, Answer) {
    runDecodeCases<TeamBusyAnswer>({
        {"empty object", "{}", false,
         [](const TeamBusyAnswer& a) {
             EXPECT_TRUE(a.slots_.isEmpty());
             EXPECT_TRUE(a.unreadable.isEmpty());
         }},
        {"nulls", R"({"slots":null,"unreadable":null})", false, [](const TeamBusyAnswer& a) { EXPECT_TRUE(a.slots_.isEmpty()); }},
        {"sources and duplicates", R"({"slots":[
            {"user_id":"dddddddd-0000-4000-8000-000000000001","start_time":"2025-03-10T09:00:00Z","end_time":"2025-03-10T10:00:00Z","source":"Google"},
            {"user_id":"dddddddd-0000-4000-8000-000000000001","start_time":"2025-03-10T11:00:00Z","end_time":"2025-03-10T12:00:00Z","source":"google","title":"Lunch"},
            {"user_id":"dddddddd-0000-4000-8000-000000000001","start_time":"2025-03-10T13:00:00Z","end_time":"2025-03-10T14:00:00Z","source":"calendar"}],
            "unreadable":["dddddddd-0000-4000-8000-000000000001","DDDDDDDD-0000-4000-8000-000000000001"]})", false,
         [](const TeamBusyAnswer& a) {
             ASSERT_EQ(a.slots_.size(), 3);
             EXPECT_EQ(a.slots_[0].source, TeamBusySlot::Source::unknown);
             EXPECT_FALSE(a.slots_[0].title);
             EXPECT_EQ(a.slots_[1].source, TeamBusySlot::Source::google);
             EXPECT_EQ(a.slots_[2].source, TeamBusySlot::Source::unknown);
             EXPECT_EQ(a.unreadable, QSet<QUuid>{kA});
         }},
        {"slot without source", R"({"slots":[{"user_id":"dddddddd-0000-4000-8000-000000000001","start_time":"2025-03-10T09:00:00Z",
            "end_time":"2025-03-10T10:00:00Z"}]})", true},
        {"bad unreadable id", R"({"unreadable":["nope"]})", true},
    });
    EXPECT_TRUE(TeamBusyAnswer::empty().slots_.isEmpty());
}

TEST(TeamBusy, SlotIdentityAndEncoding) {
    TeamBusySlot slot{kA, utc(9), QDateTime::fromMSecsSinceEpoch(1741600000250, QTimeZone::utc()), std::nullopt,
                      TeamBusySlot::Source::block};
    EXPECT_EQ(slot.id(), u"DDDDDDDD-0000-4000-8000-000000000001-1741597200.0-1741600000.25-block"_s);
    EXPECT_FALSE(encode(slot).contains("title"_L1));
    expectRoundTrip(slot);
    TeamBusySlot titled = slot;
    titled.title = u"Review"_s;
    EXPECT_EQ(titled.id(), slot.id());
    EXPECT_FALSE(titled == slot);
    EXPECT_EQ(shortestDecimalText(0.1), u"0.1"_s);
    EXPECT_EQ(shortestDecimalText(-2), u"-2.0"_s);
}
