// The scheduling repository's requests: link bodies, address checks, hosts, bookings, hours.
#include <gtest/gtest.h>

#include "repositories/repository_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const QUuid link = QUuid::fromString(u"{11111111-0000-4000-8000-000000000001}"_s);
const QUuid space = QUuid::fromString(u"{22222222-0000-4000-8000-000000000002}"_s);
const QUuid owner = QUuid::fromString(u"{33333333-0000-4000-8000-000000000003}"_s);
const QUuid other = QUuid::fromString(u"{44444444-0000-4000-8000-000000000004}"_s);

QByteArray linkRow() {
    return R"({"id": "11111111-0000-4000-8000-000000000001", "workspace_id": "22222222-0000-4000-8000-000000000002",
               "owner_id": "33333333-0000-4000-8000-000000000003", "slug": "intro", "title": "Intro"})";
}

struct SchedulingTest : test::RepositoryHarness {
    SchedulingRepositoring& scheduling() { return *bundle.scheduling; }
    QJsonObject body(qsizetype i) const { return test::bodyOf(requests()[i]).toObject(); }
};

BookingLinkDraft draft() {
    BookingLinkDraft d;
    d.title = u"Intro call"_s;
    d.slug = u"intro"_s;
    return d;
}

TEST_F(SchedulingTest, LinkBodiesFollowTheDraft) {
    BookingLinkDraft owned = draft();
    owned.ownerId = other;
    owned.description = u"Twenty minutes"_s;
    for (int i = 0; i < 4; ++i) reply(linkRow());
    test::finish(scheduling().createLink(draft(), space, owner));
    test::finish(scheduling().createLink(owned, space, owner));
    test::finish(scheduling().updateLink(draft(), link));
    test::finish(scheduling().setLinkActive(link, false));

    const QJsonObject created = body(0);
    EXPECT_EQ(created.size(), 19);
    EXPECT_EQ(created.value(u"owner_id"_s).toString(), uuidUpper(owner));
    EXPECT_EQ(created.value(u"workspace_id"_s).toString(), uuidUpper(space));
    EXPECT_TRUE(created.value(u"description"_s).isNull());
    EXPECT_TRUE(created.value(u"location_value"_s).isNull());
    EXPECT_EQ(created.value(u"type"_s).toString(), u"one_on_one"_s);
    EXPECT_EQ(created.value(u"location_type"_s).toString(), u"google_meet"_s);
    EXPECT_EQ(created.value(u"reminders"_s), QJsonArray());
    EXPECT_EQ(body(1).value(u"owner_id"_s).toString(), uuidUpper(other));
    EXPECT_EQ(body(1).value(u"description"_s).toString(), u"Twenty minutes"_s);

    // An update keeps the stored owner and never moves the link to another workspace.
    const QJsonObject updated = body(2);
    EXPECT_EQ(updated.size(), 17);
    EXPECT_FALSE(updated.contains(u"owner_id"_s));
    EXPECT_FALSE(updated.contains(u"workspace_id"_s));
    EXPECT_TRUE(updated.value(u"description"_s).isNull());
    EXPECT_EQ(body(3), (QJsonObject{{u"is_active"_s, false}}));

    const QString columns = SupabaseSchedulingRepository::linkColumns().simplified().remove(u' ');
    for (qsizetype i = 0; i < 4; ++i) {
        EXPECT_EQ(test::param(requests()[i], u"select"_s), columns);
        EXPECT_EQ(requests()[i].header("Accept"), "application/vnd.pgrst.object+json");
    }
    EXPECT_EQ(lines().mid(2), (QStringList{u"PATCH booking_links?id=eq."_s + uuidUpper(link) + u"&select="_s + columns,
                                                       u"PATCH booking_links?id=eq."_s + uuidUpper(link) + u"&select="_s + columns}));
}

TEST_F(SchedulingTest, AddressesAreCheckedCleanedAndNeverWhenEmpty) {
    struct Case {
        const char* name;
        QString typed;
        std::optional<QUuid> editing;
        const char* sent;  // nullptr: no request, answered false
    };
    const std::vector<Case> cases = {
        {"empty", u""_s, std::nullopt, nullptr},
        {"only dashes", u"---"_s, std::nullopt, nullptr},
        {"trailing dashes dropped", u"Team-Call---"_s, std::nullopt, R"({"p_slug": "team-call", "p_link_id": null})"},
        {"the edited link is named", u"intro"_s, link,
         R"({"p_slug": "intro", "p_link_id": "11111111-0000-4000-8000-000000000001"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rc.transport->clear();
        if (c.sent) reply("true");
        const bool free = test::finish(scheduling().isSlugAvailable(c.typed, c.editing));
        if (!c.sent) {
            EXPECT_FALSE(free);
            EXPECT_TRUE(requests().isEmpty());
            continue;
        }
        EXPECT_TRUE(free);
        EXPECT_EQ(lines(), QStringList{u"POST rpc/booking_slug_available"_s});
        EXPECT_EQ(body(0), test::jsonObject(c.sent));
    }
}

TEST_F(SchedulingTest, HostsAreReplacedWholeWithWeightsNeverBelowZero) {
    test::finish(scheduling().saveHosts({}, link));
    EXPECT_EQ(lines(), QStringList{u"DELETE booking_link_participants?booking_link_id=eq."_s + uuidUpper(link)});

    rc.transport->clear();
    test::finish(scheduling().saveHosts({{owner, -3}, {other, 0}, {space, 2}}, link));
    ASSERT_EQ(requests().size(), 2);
    EXPECT_EQ(lines()[0], u"DELETE booking_link_participants?booking_link_id=eq."_s + uuidUpper(link));
    // One insert of every row (its query names the columns, the client's business).
    EXPECT_EQ(requests()[1].method, "POST");
    EXPECT_EQ(requests()[1].url.path(), u"/rest/v1/booking_link_participants"_s);
    const QJsonArray rows = test::bodyOf(requests()[1]).toArray();
    ASSERT_EQ(rows.size(), 3);
    const QList<qint64> weights{0, 0, 2};
    for (qsizetype i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].toObject().value(u"weight"_s).toInteger(), weights[i]);
        EXPECT_TRUE(rows[i].toObject().value(u"is_required"_s).toBool());
        EXPECT_EQ(rows[i].toObject().value(u"booking_link_id"_s).toString(), uuidUpper(link));
    }
    EXPECT_EQ(rows[0].toObject().value(u"user_id"_s).toString(), uuidUpper(owner));

    // A failed delete leaves the insert unsent.
    rc.transport->clear();
    refuse();
    test::failureOf(scheduling().saveHosts({{owner, 1}}, link));
    EXPECT_EQ(requests().size(), 1);
}

TEST_F(SchedulingTest, HostIdsAreGroupedPerLink) {
    EXPECT_TRUE(test::finish(scheduling().fetchHostIds({})).isEmpty());
    EXPECT_TRUE(requests().isEmpty());
    reply(R"([{"booking_link_id": "11111111-0000-4000-8000-000000000001", "user_id": "33333333-0000-4000-8000-000000000003"},
              {"booking_link_id": "11111111-0000-4000-8000-000000000001", "user_id": "44444444-0000-4000-8000-000000000004"}])");
    const auto hosts = test::finish(scheduling().fetchHostIds({link, space}));
    EXPECT_EQ(hosts.size(), 1);
    EXPECT_EQ(hosts.value(link), (QList<QUuid>{owner, other}));
    EXPECT_EQ(test::param(requests()[0], u"booking_link_id"_s), u"in.("_s + uuidUpper(link) + u',' + uuidUpper(space) + u')');
    reply(R"([{"booking_link_id": "11111111-0000-4000-8000-000000000001"}])");
    EXPECT_EQ(test::failureOf(scheduling().fetchHostIds({link})).kind(), AppError::Kind::decoding);
}

TEST_F(SchedulingTest, ABookingIsCancelledThroughItsTokenOnly) {
    Booking booking;
    booking.id = link;
    for (const std::optional<QString>& token : {std::optional<QString>(), std::optional<QString>(u""_s)}) {
        booking.cancelToken = token;
        const AppError error = test::failureOf(scheduling().cancelBooking(booking));
        EXPECT_EQ(error.kind(), AppError::Kind::invalidInput);
        EXPECT_EQ(error.text(), u"This booking has no cancellation link, so it can only be called off from the web."_s);
    }
    EXPECT_TRUE(requests().isEmpty());
    booking.cancelToken = u"tok-123"_s;
    test::finish(scheduling().cancelBooking(booking));
    EXPECT_EQ(lines(), QStringList{u"POST functions:public-booking"_s});
    EXPECT_EQ(body(0), (QJsonObject{{u"action"_s, u"cancel-booking"_s}, {u"cancel_token"_s, u"tok-123"_s}}));
}

TEST_F(SchedulingTest, BookingAndHourReadsAskForTheirColumnsAndOrder) {
    const QString columns = SupabaseSchedulingRepository::bookingColumns().simplified().remove(u' ');
    test::finish(scheduling().fetchLinkBookings(link));
    test::finish(scheduling().fetchWorkspaceBookings(space, QDateTime(QDate(2025, 3, 1), QTime(9, 30, 15, 500), Qt::UTC)));
    test::finish(scheduling().fetchBooking(link));
    test::finish(scheduling().fetchAttendees(link));
    test::finish(scheduling().fetchRecordings({u"https://meet.example.com/a,b"_s, u"https://meet.example.com/c"_s}));
    test::finish(scheduling().fetchAvailabilityRules(owner));
    test::finish(scheduling().fetchOverrides(owner, u"2025-03-01"_s));
    const QString l = uuidUpper(link), o = uuidUpper(owner);
    EXPECT_EQ(lines(), (QStringList{
                           u"GET bookings?select="_s + columns + u"&booking_link_id=eq."_s + l + u"&order=created_at.desc.nullslast"_s,
                           u"GET bookings?select="_s + columns + u"&workspace_id=eq."_s + uuidUpper(space) +
                               u"&start_time=gte.2025-03-01T09:30:15Z&order=start_time.desc.nullslast&limit=500"_s,
                           u"GET bookings?select="_s + columns + u"&id=eq."_s + l + u"&limit=1"_s,
                           u"GET booking_attendees?select=profile:profiles(*)&booking_id=eq."_s + l,
                           u"GET meeting_recordings?select="_s +
                               SupabaseSchedulingRepository::recordingColumns().simplified().remove(u' ') +
                               u"&meeting_url=in.(\"https://meet.example.com/a,b\",\"https://meet.example.com/c\")"_s,
                           u"GET availability_rules?select=*&user_id=eq."_s + o + u"&order=day_of_week.asc.nullslast"_s,
                           u"GET availability_overrides?select=*&user_id=eq."_s + o +
                               u"&date=gte.2025-03-01&order=date.asc.nullslast"_s,
                       }));
    rc.transport->clear();
    EXPECT_TRUE(test::finish(scheduling().fetchRecordings({})).isEmpty());
    EXPECT_FALSE(test::finish(scheduling().fetchBooking(link)).has_value());
    reply(R"([{"profile": null}, {}])");
    EXPECT_TRUE(test::finish(scheduling().fetchAttendees(link)).isEmpty());
    EXPECT_EQ(requests().size(), 2);
}

TEST_F(SchedulingTest, RulesAreReplacedWholeAndOverridesAddedOneByOne) {
    test::finish(scheduling().saveAvailabilityRules({}, owner));
    EXPECT_EQ(lines(), QStringList{u"DELETE availability_rules?user_id=eq."_s + uuidUpper(owner)});
    rc.transport->clear();
    const AvailabilityRule monday{.userId = owner, .dayOfWeek = 1, .startMinutes = 540, .endMinutes = 1020};
    test::finish(scheduling().saveAvailabilityRules({monday, monday}, owner));
    ASSERT_EQ(requests().size(), 2);
    EXPECT_EQ(test::bodyOf(requests()[1]).toArray().size(), 2);
    EXPECT_EQ(test::bodyOf(requests()[1]).toArray().first().toObject(),
              test::jsonObject(R"({"user_id": "33333333-0000-4000-8000-000000000003", "day_of_week": 1,
                                   "start_time": "09:00:00", "end_time": "17:00:00"})"));

    rc.transport->clear();
    reply(R"({"id": "11111111-0000-4000-8000-000000000001", "user_id": "33333333-0000-4000-8000-000000000003",
              "date": "2025-03-04", "is_unavailable": true})");
    const AvailabilityOverride stored =
        test::finish(scheduling().addOverride(AvailabilityOverride{.userId = owner, .date = u"2025-03-04"_s}));
    EXPECT_EQ(stored.id, link);
    test::finish(scheduling().deleteOverride(link));
    EXPECT_EQ(lines(), (QStringList{u"POST availability_overrides?select=*"_s,
                                    u"DELETE availability_overrides?id=eq."_s + uuidUpper(link)}));
}

}  // namespace
}  // namespace velmora
