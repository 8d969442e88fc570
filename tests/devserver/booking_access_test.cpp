// Booking links, bookings, attendees and recordings: who reaches which rows, the address check,
// the sample template, the public booking function, and tasks' completion time.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <gtest/gtest.h>

#include "devserver/services_test_support.h"
#include "support/local_backend.h"

using namespace velmora::test;
using namespace Qt::StringLiterals;

namespace {

QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

Headers as(const QString& token) {
    Headers h = apiHeaders(token);
    h.push_back({"Prefer", "return=representation"});
    return h;
}

struct World {
    TestUser owner, member, outsider;
    QString workspace, link, booking;
    QString service = BackendEnv::get().serviceKey;
    QString token = u"cancel-"_s + QUuid::createUuid().toString(QUuid::Id128);

    static World make() {
        World w;
        w.owner = signUpUser();
        w.member = signUpUser();
        w.outsider = signUpUser();
        w.workspace = createWorkspace(w.owner);
        addBackendMember(w.owner.accessToken, w.workspace, w.member.accessToken, w.member.email);
        w.link = w.insertLink(w.owner, w.owner.id, u"owner-"_s).array().at(0).toObject().value(u"id"_s).toString();
        httpCall("POST", u"/rest/v1/booking_link_participants"_s, as(w.owner.accessToken),
                 json({{u"booking_link_id"_s, w.link}, {u"user_id"_s, w.owner.id}, {u"weight"_s, 1}}));
        w.booking = httpCall("POST", u"/rest/v1/bookings"_s, as(w.service),
                             json({{u"booking_link_id"_s, w.link}, {u"guest_name"_s, u"Grace"_s},
                                   {u"guest_email"_s, u"grace@example.test"_s}, {u"start_time"_s, u"2030-01-07T09:00:00Z"_s},
                                   {u"end_time"_s, u"2030-01-07T09:30:00Z"_s}, {u"cancel_token"_s, w.token}}))
                        .array().at(0).toObject().value(u"id"_s).toString();
        httpCall("POST", u"/rest/v1/booking_attendees"_s, as(w.service),
                 json({{u"booking_id"_s, w.booking}, {u"user_id"_s, w.owner.id}}));
        httpCall("POST", u"/rest/v1/meeting_recordings"_s, as(w.service),
                 json({{u"workspace_id"_s, w.workspace}, {u"title"_s, u"Call"_s}, {u"meeting_url"_s, u"https://m/1"_s}}));
        return w;
    }

    HttpReply insertLink(const TestUser& by, const QString& ownerId, const QString& slugPrefix) const {
        return httpCall("POST", u"/rest/v1/booking_links"_s, as(by.accessToken),
                        json({{u"workspace_id"_s, workspace}, {u"owner_id"_s, ownerId}, {u"title"_s, u"Intro"_s},
                              {u"slug"_s, slugPrefix + QUuid::createUuid().toString(QUuid::Id128)}}));
    }
    int rows(const TestUser& by, const QString& table) const {
        return httpCall("GET", u"/rest/v1/"_s + table + u"?select=*"_s, apiHeaders(by.accessToken)).array().size();
    }
};

bool refused(const HttpReply& r) { return r.status >= 400 || r.array().isEmpty(); }

TEST(BookingAccess, OutsidersReachNothingAndMembersOnlyWhatTheyMay) {
    const World w = World::make();
    struct Readable {
        const char* table;
        int forMember;
    };
    for (const Readable& r : {Readable{"booking_links", 1}, Readable{"booking_link_participants", 1}, Readable{"bookings", 1},
                              Readable{"booking_attendees", 1}, Readable{"meeting_recordings", 1}}) {
        SCOPED_TRACE(r.table);
        EXPECT_EQ(w.rows(w.member, QString::fromLatin1(r.table)), r.forMember);
        EXPECT_EQ(w.rows(w.outsider, QString::fromLatin1(r.table)), 0);
    }

    struct Write {
        const char* name;
        std::function<HttpReply()> send;
    };
    const QString linkFilter = u"?id=eq."_s + w.link;
    const std::vector<Write> refusedWrites = {
        {"outsider adds a link to the workspace", [&] { return w.insertLink(w.outsider, w.outsider.id, u"x-"_s); }},
        {"member adds a link owned by an outsider", [&] { return w.insertLink(w.member, w.outsider.id, u"y-"_s); }},
        {"outsider renames the link",
         [&] { return httpCall("PATCH", u"/rest/v1/booking_links"_s + linkFilter, as(w.outsider.accessToken), R"({"title":"Mine"})"); }},
        {"member renames the owner's link",
         [&] { return httpCall("PATCH", u"/rest/v1/booking_links"_s + linkFilter, as(w.member.accessToken), R"({"title":"Mine"})"); }},
        {"member deletes the owner's link",
         [&] { return httpCall("DELETE", u"/rest/v1/booking_links"_s + linkFilter, as(w.member.accessToken)); }},
        {"member makes themself a host",
         [&] {
             return httpCall("POST", u"/rest/v1/booking_link_participants"_s, as(w.member.accessToken),
                             json({{u"booking_link_id"_s, w.link}, {u"user_id"_s, w.member.id}}));
         }},
        {"owner makes an outsider a host",
         [&] {
             return httpCall("POST", u"/rest/v1/booking_link_participants"_s, as(w.owner.accessToken),
                             json({{u"booking_link_id"_s, w.link}, {u"user_id"_s, w.outsider.id}}));
         }},
        {"member removes the hosts",
         [&] {
             return httpCall("DELETE", u"/rest/v1/booking_link_participants?booking_link_id=eq."_s + w.link,
                             as(w.member.accessToken));
         }},
        {"owner writes a booking",
         [&] {
             return httpCall("PATCH", u"/rest/v1/bookings?id=eq."_s + w.booking, as(w.owner.accessToken),
                             R"({"status":"cancelled"})");
         }},
        {"owner adds an attendee",
         [&] {
             return httpCall("POST", u"/rest/v1/booking_attendees"_s, as(w.owner.accessToken),
                             json({{u"booking_id"_s, w.booking}, {u"user_id"_s, w.member.id}}));
         }},
        {"owner writes a recording",
         [&] {
             return httpCall("POST", u"/rest/v1/meeting_recordings"_s, as(w.owner.accessToken),
                             json({{u"workspace_id"_s, w.workspace}, {u"title"_s, u"Fake"_s}}));
         }},
        {"outsider seeds a sample template",
         [&] {
             return httpCall("POST", u"/rest/v1/rpc/create_sample_template"_s, apiHeaders(w.outsider.accessToken),
                             json({{u"p_workspace_id"_s, w.workspace}}));
         }},
        {"anonymous address check",
         [&] {
             return httpCall("POST", u"/rest/v1/rpc/booking_slug_available"_s, apiHeaders(), R"({"p_slug":"anything"})");
         }},
    };
    for (const Write& write : refusedWrites) {
        SCOPED_TRACE(write.name);
        const HttpReply reply = write.send();
        EXPECT_TRUE(refused(reply)) << reply.status << ' ' << reply.body.toStdString();
    }
    EXPECT_EQ(w.rows(w.owner, u"booking_link_participants"_s), 1);
    const QJsonObject link = httpCall("GET", u"/rest/v1/booking_links"_s + linkFilter, apiHeaders(w.owner.accessToken)).array().at(0).toObject();
    EXPECT_EQ(link.value(u"title"_s).toString(), u"Intro"_s);
    EXPECT_EQ(link.value(u"reminders"_s), QJsonArray());

    // What members may: add a link of their own and change it; managers may change anyone's.
    const HttpReply own = w.insertLink(w.member, w.member.id, u"member-"_s);
    EXPECT_EQ(own.status, 201);
    const QString ownFilter = u"?id=eq."_s + own.array().at(0).toObject().value(u"id"_s).toString();
    EXPECT_EQ(httpCall("PATCH", u"/rest/v1/booking_links"_s + ownFilter, as(w.member.accessToken), R"({"title":"Mine"})")
                  .array().size(), 1);
    httpCall("PATCH", u"/rest/v1/workspace_members?workspace_id=eq."_s + w.workspace + u"&user_id=eq."_s + w.member.id,
             as(w.owner.accessToken), R"({"role":"pm"})");
    EXPECT_EQ(httpCall("PATCH", u"/rest/v1/booking_links"_s + linkFilter, as(w.member.accessToken), R"({"title":"Managed"})")
                  .array().size(), 1);
}

TEST(BookingAccess, AddressesAreUniqueWhateverTheirCase) {
    const World w = World::make();
    const QString slug = u"Same-"_s + QUuid::createUuid().toString(QUuid::Id128);
    const auto insert = [&](const QString& s) {
        return httpCall("POST", u"/rest/v1/booking_links"_s, as(w.owner.accessToken),
                        json({{u"workspace_id"_s, w.workspace}, {u"owner_id"_s, w.owner.id}, {u"title"_s, u"T"_s}, {u"slug"_s, s}}));
    };
    EXPECT_EQ(insert(slug).status, 201);
    const HttpReply again = insert(slug.toLower());
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(again.object().value(u"code"_s).toString(), u"23505"_s);
}

TEST(PublicBooking, CancelsTheBookingOfThatExactTokenOnly) {
    const World w = World::make();
    struct Case {
        const char* name;
        QJsonObject body;
        int status;
    };
    const std::vector<Case> cases = {
        {"unknown token", {{u"action"_s, u"cancel-booking"_s}, {u"cancel_token"_s, w.token + u"x"_s}}, 404},
        {"token prefix", {{u"action"_s, u"cancel-booking"_s}, {u"cancel_token"_s, w.token.left(10)}}, 404},
        {"no token", {{u"action"_s, u"cancel-booking"_s}}, 400},
        {"another action", {{u"action"_s, u"reschedule"_s}, {u"cancel_token"_s, w.token}}, 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpReply reply = httpCall("POST", u"/functions/v1/public-booking"_s, apiHeaders(w.owner.accessToken), json(c.body));
        EXPECT_EQ(reply.status, c.status);
        EXPECT_TRUE(reply.object().value(u"error"_s).isString());
    }
    const auto status = [&] {
        return httpCall("GET", u"/rest/v1/bookings?id=eq."_s + w.booking, apiHeaders(w.owner.accessToken))
            .array().at(0).toObject().value(u"status"_s).toString();
    };
    EXPECT_EQ(status(), u"confirmed"_s);
    // The guest holds the token and nothing else.
    const HttpReply done = httpCall("POST", u"/functions/v1/public-booking"_s, apiHeaders(),
                                    json({{u"action"_s, u"cancel-booking"_s}, {u"cancel_token"_s, w.token}}));
    EXPECT_EQ(done.status, 200);
    EXPECT_EQ(status(), u"cancelled"_s);
    EXPECT_EQ(httpCall("POST", u"/functions/v1/no-such-function"_s, apiHeaders(w.owner.accessToken), "{}").status, 404);
}

TEST(TaskCompletion, TheCompletionTimeFollowsTheStatusUnlessTheWriteSetsOne) {
    const TestUser user = signUpUser();
    const QString project = createProject(user, createWorkspace(user));
    const auto insert = [&](const QJsonObject& row) {
        QJsonObject body = row;
        body.insert(u"project_id"_s, project);
        body.insert(u"title"_s, u"T"_s);
        return httpCall("POST", u"/rest/v1/tasks"_s, as(user.accessToken), json(body)).array().at(0).toObject();
    };
    const auto patch = [&](const QString& id, const QJsonObject& body) {
        return httpCall("PATCH", u"/rest/v1/tasks?id=eq."_s + id, as(user.accessToken), json(body)).array().at(0).toObject();
    };
    EXPECT_FALSE(insert({{u"status"_s, u"done"_s}}).value(u"completed_at"_s).isNull());
    EXPECT_EQ(insert({{u"status"_s, u"done"_s}, {u"completed_at"_s, u"2024-01-02T03:04:05+00:00"_s}}).value(u"completed_at"_s).toString().left(10),
              u"2024-01-02"_s);
    const QJsonObject open = insert({});
    EXPECT_TRUE(open.value(u"completed_at"_s).isNull());
    const QString id = open.value(u"id"_s).toString();
    EXPECT_FALSE(patch(id, {{u"status"_s, u"done"_s}}).value(u"completed_at"_s).isNull());
    EXPECT_FALSE(patch(id, {{u"title"_s, u"Still done"_s}}).value(u"completed_at"_s).isNull());
    EXPECT_TRUE(patch(id, {{u"status"_s, u"review"_s}}).value(u"completed_at"_s).isNull());
    EXPECT_EQ(patch(id, {{u"status"_s, u"done"_s}, {u"completed_at"_s, u"2024-05-06T00:00:00+00:00"_s}})
                  .value(u"completed_at"_s).toString().left(10),
              u"2024-05-06"_s);
}

}  // namespace
