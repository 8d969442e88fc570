// The scheduling repository against the local backend: link addresses across workspaces,
// hosts, bookings read and cancelled by token, and bookable hours.
#include <gtest/gtest.h>

#include "repositories_live/live_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

struct SchedulingLive : test::LiveRepositories {
    SchedulingRepositoring& scheduling() { return *owner.repos.scheduling; }
    QString unique = QUuid::createUuid().toString(QUuid::Id128).left(8);

    BookingLinkDraft draft(const QString& slug) {
        BookingLinkDraft d = BookingLinkDraft::makeNew();
        d.title = u"Intro call"_s;
        d.slug = slug;
        d.description = u"Twenty minutes"_s;
        return d;
    }
    // A booking as the public booking page would store it.
    QJsonObject book(const QUuid& link, const QDateTime& start, const QString& token) {
        return test::rest(test::serviceKey(), "POST", u"/rest/v1/bookings"_s,
                          QJsonObject{{u"booking_link_id"_s, uuidLower(link)},
                                      {u"workspace_id"_s, uuidLower(QUuid::createUuid())},
                                      {u"guest_name"_s, u"Grace"_s},
                                      {u"guest_email"_s, u"grace@example.test"_s},
                                      {u"start_time"_s, start.toString(Qt::ISODate)},
                                      {u"end_time"_s, start.addSecs(1800).toString(Qt::ISODate)},
                                      {u"cancel_token"_s, token}})
            .toArray()
            .first()
            .toObject();
    }
};

TEST_F(SchedulingLive, AddressesAreOneNamespaceAcrossWorkspaces) {
    const QString slug = u"team-call-"_s + unique;
    const BookingLink link = test::finish(scheduling().createLink(draft(u"Team-Call-"_s + unique), QUuid(workspace), owner.id()));
    EXPECT_EQ(link.ownerId, owner.id());
    EXPECT_EQ(link.description, u"Twenty minutes"_s);
    EXPECT_FALSE(link.reminders.isEmpty());

    const test::Person other = test::Person::signUp();
    const QString otherSpace = test::createBackendWorkspace(other.user);
    EXPECT_FALSE(test::finish(other.repos.scheduling->isSlugAvailable(slug + u"---"_s, std::nullopt)));
    EXPECT_TRUE(test::finish(scheduling().isSlugAvailable(slug, link.id)));
    EXPECT_TRUE(test::finish(other.repos.scheduling->isSlugAvailable(slug + u"-2"_s, std::nullopt)));
    const AppError taken = test::failureOf(other.repos.scheduling->createLink(draft(slug.toUpper()), QUuid(otherSpace), other.id()));
    EXPECT_EQ(taken.kind(), AppError::Kind::server);

    // Links are the workspace's: the other person sees none of them.
    EXPECT_TRUE(test::finish(other.repos.scheduling->fetchWorkspaceLinks(QUuid(workspace))).isEmpty());
    EXPECT_FALSE(test::finish(other.repos.scheduling->fetchLink(link.id)).has_value());
    EXPECT_EQ(test::finish(scheduling().fetchWorkspaceLinks(QUuid(workspace))).size(), 1);
    EXPECT_EQ(test::finish(scheduling().fetchOwnerLinks(owner.id())).size(), 1);

    BookingLinkDraft edited = draft(slug);
    edited.description.reset();
    const BookingLink updated = test::finish(scheduling().updateLink(edited, link.id));
    EXPECT_EQ(updated.ownerId, owner.id());
    EXPECT_FALSE(updated.description.has_value());
    EXPECT_FALSE(test::finish(scheduling().setLinkActive(link.id, false)).isActive);
    test::finish(scheduling().deleteLink(link.id));
    EXPECT_FALSE(test::finish(scheduling().fetchLink(link.id)).has_value());
}

TEST_F(SchedulingLive, HostsAreReplacedWholeAndMustBeMembers) {
    const test::Person member = test::Person::signUp();
    test::addMember(owner, workspace, member);
    const BookingLink link = test::finish(scheduling().createLink(draft(u"round-"_s + unique), QUuid(workspace), owner.id()));
    test::finish(scheduling().saveHosts({{owner.id(), 0}, {member.id(), 3}}, link.id));
    const QList<BookingLinkHost> hosts = test::finish(scheduling().fetchHosts(link.id));
    ASSERT_EQ(hosts.size(), 2);
    const auto ids = test::finish(scheduling().fetchHostIds({link.id, QUuid::createUuid()}));
    EXPECT_EQ(ids.size(), 1);
    EXPECT_EQ(ids.value(link.id).size(), 2);

    // A plain member may not change someone else's link.
    test::failureOf(member.repos.scheduling->saveHosts({{member.id(), 1}}, link.id));
    EXPECT_EQ(test::finish(scheduling().fetchHosts(link.id)).size(), 2);

    // An outsider as host is refused after the old hosts went: the save is not atomic.
    const test::Person outsider = test::Person::signUp();
    test::failureOf(scheduling().saveHosts({{outsider.id(), 1}}, link.id));
    EXPECT_TRUE(test::finish(scheduling().fetchHosts(link.id)).isEmpty());
}

TEST_F(SchedulingLive, BookingsAreReadAndCancelledThroughTheirToken) {
    const BookingLink link = test::finish(scheduling().createLink(draft(u"book-"_s + unique), QUuid(workspace), owner.id()));
    const QDateTime base = QDateTime(QDate(2030, 5, 6), QTime(9, 0), Qt::UTC);
    const QString token = u"token-"_s + unique;
    const QJsonObject first = book(link.id, base, token);
    book(link.id, base.addDays(1), u"later-"_s + unique);
    book(link.id, base.addDays(-10), u"early-"_s + unique);
    // Bookings belong to their link's workspace whatever the writer said.
    EXPECT_EQ(first.value(u"workspace_id"_s).toString(), uuidLower(QUuid(workspace)));
    test::rest(test::serviceKey(), "POST", u"/rest/v1/booking_attendees"_s,
               QJsonObject{{u"booking_id"_s, first.value(u"id"_s)}, {u"user_id"_s, owner.user.id}});

    EXPECT_EQ(test::finish(scheduling().fetchLinkBookings(link.id)).size(), 3);
    const QList<Booking> upcoming = test::finish(scheduling().fetchWorkspaceBookings(QUuid(workspace), base));
    ASSERT_EQ(upcoming.size(), 2);
    EXPECT_EQ(upcoming[0].startTime, base.addDays(1));
    const QUuid bookingId(first.value(u"id"_s).toString());
    const std::optional<Booking> booking = test::finish(scheduling().fetchBooking(bookingId));
    ASSERT_TRUE(booking.has_value());
    EXPECT_EQ(booking->cancelToken, token);
    const QList<Profile> attendees = test::finish(scheduling().fetchAttendees(bookingId));
    ASSERT_EQ(attendees.size(), 1);
    EXPECT_EQ(attendees[0].id, owner.id());

    test::finish(scheduling().cancelBooking(*booking));
    EXPECT_TRUE(test::finish(scheduling().fetchBooking(bookingId))->isCancelled());
    int cancelled = 0;
    for (const Booking& b : test::finish(scheduling().fetchLinkBookings(link.id))) cancelled += b.isCancelled();
    EXPECT_EQ(cancelled, 1);

    Booking unknown = *booking;
    unknown.cancelToken = u"no-such-token-"_s + unique;
    EXPECT_EQ(test::failureOf(scheduling().cancelBooking(unknown)).kind(), AppError::Kind::server);
    EXPECT_FALSE(test::finish(scheduling().fetchBooking(QUuid::createUuid())).has_value());

    // Recordings of the booked calls, by their meeting address.
    const QString meeting = u"https://meet.example.com/"_s + unique;
    test::rest(test::serviceKey(), "POST", u"/rest/v1/meeting_recordings"_s,
               QJsonObject{{u"workspace_id"_s, workspace}, {u"title"_s, u"Intro call"_s}, {u"meeting_url"_s, meeting}});
    const QList<MeetingRecording> recordings = test::finish(scheduling().fetchRecordings({meeting, u"https://other"_s}));
    ASSERT_EQ(recordings.size(), 1);
    EXPECT_EQ(recordings[0].meetingUrl, meeting);
}

TEST_F(SchedulingLive, RulesAreReplacedAndOverridesAccumulate) {
    const QUuid me = owner.id();
    const AvailabilityRule monday{.userId = me, .dayOfWeek = 1, .startMinutes = 540, .endMinutes = 720};
    const AvailabilityRule sunday{.userId = me, .dayOfWeek = 0, .startMinutes = 600, .endMinutes = 660};
    test::finish(scheduling().saveAvailabilityRules({monday, sunday}, me));
    test::finish(scheduling().saveAvailabilityRules({monday, sunday, monday}, me));
    const QList<AvailabilityRule> rules = test::finish(scheduling().fetchAvailabilityRules(me));
    ASSERT_EQ(rules.size(), 3);
    EXPECT_EQ(rules[0].dayOfWeek, 0);
    EXPECT_EQ(rules[1].startMinutes, 540);
    test::finish(scheduling().saveAvailabilityRules({}, me));
    EXPECT_TRUE(test::finish(scheduling().fetchAvailabilityRules(me)).isEmpty());

    const AvailabilityOverride dayOff{.userId = me, .date = u"2030-05-06"_s};
    const AvailabilityOverride first = test::finish(scheduling().addOverride(dayOff));
    test::finish(scheduling().addOverride(dayOff));
    test::finish(scheduling().addOverride(AvailabilityOverride{.userId = me, .date = u"2030-05-01"_s}));
    EXPECT_FALSE(first.id.isNull());
    EXPECT_EQ(test::finish(scheduling().fetchOverrides(me, u"2030-05-06"_s)).size(), 2);
    test::finish(scheduling().deleteOverride(first.id));
    test::finish(scheduling().deleteOverride(QUuid::createUuid()));
    EXPECT_EQ(test::finish(scheduling().fetchOverrides(me, u"2030-05-01"_s)).size(), 2);
}

}  // namespace
}  // namespace velmora
