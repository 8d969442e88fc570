// The access rules beyond one table's row: memberships and ownership, notifications in one's
// own name, calendar details, answers to events, scheduled chat messages and the procedures
// that take whatever a caller sends.
#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "devserver/schema_test_support.h"

namespace {

using namespace Qt::StringLiterals;
using namespace velmora::test::schema;

// A workspace with an owner, an admin and a member, and someone outside it who owns another.
struct Team {
    User ann = signUp(u"Ann Owner"_s);
    User carl = signUp(u"Carl Admin"_s);
    User bob = signUp(u"Bob Member"_s);
    User eve = signUp(u"Eve Outsider"_s);
    QString workspace = createWorkspace(ann, u"Ann's"_s);
    QString eveWorkspace = createWorkspace(eve, u"Eve's"_s);
    Team() {
        addMember(ann, workspace, carl, u"admin"_s);
        addMember(ann, workspace, bob, u"member"_s);
    }

    // user id → role in the workspace, as its owner reads it.
    QJsonObject roles(const QString& of) const {
        QJsonObject out;
        for (const QJsonValue& m : get(ann, u"workspace_members"_s,
                                       {{u"select"_s, u"user_id,role"_s}, {u"workspace_id"_s, u"eq."_s + of}})
                                       .rows())
            out.insert(m[u"user_id"_s].toString(), m[u"role"_s]);
        return out;
    }
    QString memberRow(const User& user) const {
        return get(ann, u"workspace_members"_s,
                   {{u"select"_s, u"id"_s}, {u"workspace_id"_s, u"eq."_s + workspace}, {u"user_id"_s, u"eq."_s + user.id}})
            .rows()
            .at(0)[u"id"_s]
            .toString();
    }
};

Reply patchAll(const User& user, const QString& table, const QJsonObject& changes) {
    return call("PATCH", u"/rest/v1/"_s + table, {}, jsonText(changes), user.token, kRepresentation);
}

bool refused(const Reply& reply) { return reply.status >= 400 || (reply.status < 300 && reply.rows().isEmpty()); }

TEST(AccessRules, MembershipsDoNotMoveAndDoNotComeFromInserts) {
    const Team team;
    const QJsonObject before = team.roles(team.workspace);

    // Eve owns her workspace; moving her membership (no filter) into Ann's would make her its owner.
    const Reply moved = patchAll(team.eve, u"workspace_members"_s, {{u"workspace_id"_s, team.workspace}});
    EXPECT_TRUE(refused(moved)) << moved;
    const Reply renamed = patchAll(team.bob, u"workspace_members"_s, {{u"user_id"_s, team.eve.id}});
    EXPECT_TRUE(refused(renamed)) << renamed;
    EXPECT_TRUE(get(team.eve, u"workspaces"_s, {{u"id"_s, u"eq."_s + team.workspace}}).rows().isEmpty());
    EXPECT_EQ(team.roles(team.workspace), before);

    // Nor can anyone be added without an invitation, not even by an owner, so no "teammate" reads
    // the person's profile or busy times.
    const Reply added = insert(team.eve, u"workspace_members"_s,
                               {{u"workspace_id"_s, team.eveWorkspace}, {u"user_id"_s, team.ann.id}});
    EXPECT_EQ(added.status, 403) << added;
    EXPECT_TRUE(get(team.eve, u"profiles"_s, {{u"id"_s, u"eq."_s + team.ann.id}}).rows().isEmpty());
    const Reply busy = rpc(team.eve, u"get_people_busy"_s,
                           {{u"p_user_ids"_s, QJsonArray{team.ann.id}},
                            {u"p_start"_s, u"2000-01-01T00:00:00Z"_s},
                            {u"p_end"_s, u"2100-01-01T00:00:00Z"_s}});
    EXPECT_TRUE(busy.rows().isEmpty()) << busy;

    // An invitation joins only the person it was sent to.
    const Reply invited = insert(team.ann, u"invitations"_s,
                                 {{u"workspace_id"_s, team.workspace}, {u"email"_s, u"someone@example.com"_s},
                                  {u"role"_s, u"member"_s}, {u"status"_s, u"approved"_s}});
    ASSERT_EQ(invited.status, 201) << invited;
    const QString token = invited.rows().at(0)[u"token"_s].toString();
    EXPECT_EQ(rpc(team.eve, u"accept_invitation"_s, {{u"p_token"_s, token}}).errorCode(), u"P0002"_s);
    EXPECT_EQ(team.roles(team.workspace), before);
}

TEST(AccessRules, OnlyTheOwnerMakesOwnersHandsOverAndDeletes) {
    const Team team;
    const QString ws = team.workspace;
    struct Case {
        const char* name;
        const User& caller;
        QString table;
        QString id;  // empty: the workspace's row
        QJsonObject change;
    };
    const std::vector<Case> refusals{
        {"an admin making a member an owner", team.carl, u"workspace_members"_s, team.memberRow(team.bob),
         {{u"role"_s, u"owner"_s}}},
        {"an admin demoting the owner", team.carl, u"workspace_members"_s, team.memberRow(team.ann),
         {{u"role"_s, u"admin"_s}}},
        {"a member promoting themselves", team.bob, u"workspace_members"_s, team.memberRow(team.bob),
         {{u"role"_s, u"admin"_s}}},
        {"an admin taking the workspace", team.carl, u"workspaces"_s, ws, {{u"owner_id"_s, team.carl.id}}},
        {"the owner handing it to an outsider", team.ann, u"workspaces"_s, ws, {{u"owner_id"_s, team.eve.id}}},
    };
    const QJsonObject roles = team.roles(ws);
    for (const Case& c : refusals) {
        SCOPED_TRACE(c.name);
        const Reply reply = patch(c.caller, c.table, c.id, c.change);
        EXPECT_TRUE(refused(reply)) << reply;
    }
    EXPECT_EQ(team.roles(ws), roles);

    EXPECT_TRUE(refused(remove(team.carl, u"workspace_members"_s, team.memberRow(team.ann))));
    EXPECT_TRUE(refused(remove(team.carl, u"workspaces"_s, ws)));
    const auto invite = [&](const User& by, const QString& role, const QString& status) {
        return insert(by, u"invitations"_s,
                      {{u"workspace_id"_s, ws}, {u"email"_s, u"x@example.com"_s}, {u"role"_s, role}, {u"status"_s, status}});
    };
    EXPECT_EQ(invite(team.carl, u"owner"_s, u"approved"_s).status, 403);
    EXPECT_EQ(invite(team.bob, u"admin"_s, u"pending_approval"_s).status, 403);
    EXPECT_EQ(invite(team.carl, u"admin"_s, u"approved"_s).status, 201);
    EXPECT_EQ(team.roles(ws), roles);

    // The owner hands over to a member: roles follow, and from then on the new owner deletes.
    const Reply handed = patch(team.ann, u"workspaces"_s, ws, {{u"owner_id"_s, team.carl.id}});
    ASSERT_EQ(handed.status, 200) << handed;
    ASSERT_EQ(handed.rows().size(), 1) << handed;
    const QJsonObject after = team.roles(ws);
    EXPECT_EQ(after.value(team.carl.id), u"owner"_s);
    EXPECT_EQ(after.value(team.ann.id), u"admin"_s);
    EXPECT_TRUE(refused(remove(team.ann, u"workspaces"_s, ws)));
    EXPECT_EQ(remove(team.carl, u"workspaces"_s, ws).rows().size(), 1);
}

TEST(AccessRules, RowsDoNotMoveIntoAnotherWorkspaceOrSlot) {
    const Team team;
    const QString annTask = createTask(team.ann, createProject(team.ann, team.workspace, u"Plans"_s), u"Ann's task"_s);
    const QString eveTask = createTask(team.eve, createProject(team.eve, team.eveWorkspace, u"Eve's"_s), u"Secret"_s);
    // Eve's own comment, planted in Ann's task, would show there.
    ASSERT_LT(rpc(team.eve, u"post_task_comment"_s, {{u"p_task_id"_s, eveTask}, {u"p_body"_s, u"Hi"_s}}).status, 300);
    const QString comment = get(team.eve, u"task_comments"_s, {{u"task_id"_s, u"eq."_s + eveTask}}).rows().at(0)[u"id"_s].toString();
    EXPECT_TRUE(refused(patch(team.eve, u"task_comments"_s, comment, {{u"task_id"_s, annTask}})));
    EXPECT_TRUE(get(team.ann, u"task_comments"_s, {{u"task_id"_s, u"eq."_s + annTask}}).rows().isEmpty());
    EXPECT_TRUE(refused(patch(team.eve, u"tasks"_s, eveTask, {{u"parent_task_id"_s, annTask}})));

    // Bob has a place in Carl's slot; he cannot move it to Ann's.
    const auto slot = [&](const User& owner) {
        return insertedId(insert(owner, u"time_slots"_s,
                                 {{u"workspace_id"_s, team.workspace}, {u"user_id"_s, owner.id}, {u"title"_s, u"Held"_s},
                                  {u"start_time"_s, u"2030-01-07T09:00:00Z"_s}, {u"end_time"_s, u"2030-01-07T10:00:00Z"_s}}));
    };
    const QString carlSlot = slot(team.carl), annSlot = slot(team.ann);
    ASSERT_EQ(insert(team.carl, u"time_slot_members"_s, {{u"slot_id"_s, carlSlot}, {u"user_id"_s, team.bob.id}}).status,
              201);
    EXPECT_TRUE(refused(patchAll(team.bob, u"time_slot_members"_s, {{u"slot_id"_s, annSlot}})));
    EXPECT_TRUE(get(team.ann, u"time_slot_members"_s, {{u"slot_id"_s, u"eq."_s + annSlot}}).rows().isEmpty());
    EXPECT_EQ(patchAll(team.bob, u"time_slot_members"_s, {{u"status"_s, u"accepted"_s}}).rows().size(), 1);
}

TEST(AccessRules, NotificationsGoOutInTheWritersNameWithinASharedWorkspace) {
    const Team team;
    struct Case {
        const char* name;
        const User& writer;
        QJsonObject row;
        bool accepted;
    };
    const auto row = [&](const QJsonValue& actor, const QString& workspace, const User& to) {
        return QJsonObject{{u"user_id"_s, to.id}, {u"actor_id"_s, actor}, {u"workspace_id"_s, workspace},
                           {u"type"_s, u"comment"_s}, {u"title"_s, u"Hello"_s}};
    };
    const std::vector<Case> cases{
        {"in one's own name", team.carl, row(team.carl.id, team.workspace, team.bob), true},
        {"with no actor", team.carl, row(QJsonValue::Null, team.workspace, team.bob), false},
        {"in someone else's name", team.carl, row(team.ann.id, team.workspace, team.bob), false},
        {"in a workspace the writer is not in", team.carl, row(team.carl.id, team.eveWorkspace, team.bob), false},
        {"to someone outside the workspace", team.ann, row(team.ann.id, team.workspace, team.eve), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Reply reply = call("POST", u"/rest/v1/notifications"_s, {}, jsonText(c.row), c.writer.token);
        EXPECT_EQ(reply.status, c.accepted ? 201 : 403) << reply;
    }
}

TEST(AccessRules, CalendarEventsShowTheirDetailsOnlyAsTheirOwnerAllows) {
    const Team team;
    ASSERT_EQ(insert(team.bob, u"calendar_events"_s,
                     {{u"workspace_id"_s, team.workspace}, {u"user_id"_s, team.bob.id}, {u"title"_s, u"Doctor"_s},
                      {u"description"_s, u"Private"_s}, {u"start_time"_s, u"2030-01-08T09:00:00Z"_s},
                      {u"end_time"_s, u"2030-01-08T10:00:00Z"_s}})
                  .status,
              201);
    const auto seenByAnn = [&] {
        return get(team.ann, u"calendar_events"_s, {{u"select"_s, u"title,description"_s}, {u"user_id"_s, u"eq."_s + team.bob.id}})
            .rows();
    };
    const auto itemTitles = [&] {
        QStringList titles;
        for (const QJsonValue& item : rpc(team.ann, u"calendar_items"_s,
                                          {{u"p_user"_s, team.bob.id}, {u"p_from"_s, u"2030-01-08T00:00:00Z"_s},
                                           {u"p_to"_s, u"2030-01-09T00:00:00Z"_s}})
                                          .rows())
            titles.append(item[u"title"_s].toString());
        return titles;
    };
    // Bob keeps the default, "busy": his time shows, not what it is.
    EXPECT_TRUE(seenByAnn().isEmpty());
    EXPECT_EQ(itemTitles(), QStringList{u"Busy"_s});
    ASSERT_EQ(patch(team.bob, u"profiles"_s, team.bob.id, {{u"calendar_visibility"_s, u"details"_s}}).status, 200);
    EXPECT_EQ(seenByAnn().size(), 1);
    EXPECT_EQ(itemTitles(), QStringList{u"Doctor"_s});
    EXPECT_TRUE(get(team.eve, u"calendar_events"_s, {{u"user_id"_s, u"eq."_s + team.bob.id}}).rows().isEmpty());
}

TEST(AccessRules, AnswersToEventsGoUnderTheVerifiedSignInAddress) {
    const Team team;
    const QString guest = u"guest@example.com"_s;
    const QString event = insertedId(insert(team.ann, u"calendar_events"_s,
                                            {{u"workspace_id"_s, team.workspace}, {u"user_id"_s, team.ann.id},
                                             {u"title"_s, u"Review"_s}, {u"guest_emails"_s, QJsonArray{guest}},
                                             {u"start_time"_s, u"2030-01-08T09:00:00Z"_s},
                                             {u"end_time"_s, u"2030-01-08T10:00:00Z"_s}}));
    // A profile's address is the auth service's to change.
    const Reply retyped = patch(team.bob, u"profiles"_s, team.bob.id, {{u"email"_s, guest}});
    EXPECT_EQ(retyped.status, 403) << retyped;
    EXPECT_EQ(retyped.errorCode(), u"42501"_s);
    EXPECT_EQ(patch(team.bob, u"profiles"_s, team.bob.id, {{u"is_admin"_s, true}}).status, 403);

    ASSERT_LT(rpc(team.bob, u"respond_to_event"_s, {{u"p_event_id"_s, event}, {u"p_response"_s, u"declined"_s}}).status,
              300);
    const QJsonArray answers =
        get(team.ann, u"calendar_event_responses"_s, {{u"select"_s, u"email,response"_s}, {u"event_id"_s, u"eq."_s + event}})
            .rows();
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers.at(0)[u"email"_s].toString(), team.bob.email.toLower());
}

TEST(AccessRules, ScheduledChatMessagesStayTheAuthorsUntilTheyGo) {
    const Team team;
    const Reply room = rpc(team.ann, u"team_chat_create_channel"_s,
                           {{u"p_workspace"_s, team.workspace}, {u"p_name"_s, u"plans"_s}});
    ASSERT_EQ(room.status, 200) << room;
    const auto post = [&](const QString& body, const QJsonValue& sendAt) {
        const Reply sent = rpc(team.ann, u"team_chat_post"_s,
                               {{u"p_channel"_s, room.json()}, {u"p_body"_s, body}, {u"p_send_at"_s, sendAt}});
        EXPECT_EQ(sent.status, 200) << sent;
        return sent.json()[u"id"_s].toString();
    };
    const QString said = post(u"Out now"_s, QJsonValue::Null);
    const QString waiting =
        post(u"Surprise party on Friday"_s, QDateTime::currentDateTimeUtc().addDays(30).toString(Qt::ISODate));

    EXPECT_EQ(rpc(team.bob, u"chat_message"_s, {{u"p_message"_s, waiting}}).errorCode(), u"P0002"_s);
    EXPECT_EQ(rpc(team.ann, u"chat_message"_s, {{u"p_message"_s, waiting}}).status, 200);
    EXPECT_GE(rpc(team.bob, u"team_chat_messages_to_knowledge"_s,
                  {{u"p_messages"_s, QJsonArray{waiting}}, {u"p_title"_s, u"Leak"_s}})
                  .status,
              400);
    const Reply filed = rpc(team.bob, u"team_chat_messages_to_knowledge"_s,
                            {{u"p_messages"_s, QJsonArray{said, waiting}}, {u"p_title"_s, u"Notes"_s}});
    ASSERT_EQ(filed.status, 200) << filed;
    const QJsonArray entry = get(team.bob, u"knowledge_entries"_s, {{u"id"_s, u"eq."_s + filed.json().toString()}}).rows();
    ASSERT_EQ(entry.size(), 1);
    EXPECT_TRUE(entry.at(0)[u"body"_s].toString().contains(u"Out now"_s));
    EXPECT_FALSE(entry.at(0)[u"body"_s].toString().contains(u"Surprise"_s));
    const Reply task = rpc(team.bob, u"team_chat_messages_to_task"_s,
                           {{u"p_messages"_s, QJsonArray{said, waiting}}, {u"p_title"_s, u"Follow up"_s}});
    ASSERT_EQ(task.status, 200) << task;
    const QJsonArray made = get(team.bob, u"tasks"_s, {{u"id"_s, u"eq."_s + task.json().toString()}}).rows();
    ASSERT_EQ(made.size(), 1);
    EXPECT_FALSE(made.at(0)[u"description"_s].toString().contains(u"Surprise"_s));
}

TEST(AccessRules, RepeatingSeriesRefuseArgumentsThatCouldSearchForEver) {
    const Team team;
    const QString project = createProject(team.ann, team.workspace, u"Chores"_s);
    const QJsonObject impossible{{u"title"_s, u"Never"_s}, {u"freq"_s, u"weekly"_s}, {u"recur_interval"_s, 100000},
                                 {u"byweekday"_s, QJsonArray{9}}, {u"dtstart"_s, u"2030-01-07"_s},
                                 {u"end_type"_s, u"never"_s}, {u"occurrences_made"_s, 0}};
    QElapsedTimer clock;
    clock.start();
    const Reply direct = rpc(team.ann, u"series_next_day"_s, {{u"s"_s, impossible}, {u"after"_s, QJsonValue::Null}});
    EXPECT_EQ(direct.status, 400) << direct;
    EXPECT_EQ(direct.errorCode(), u"22023"_s);
    QJsonObject stored = impossible;
    stored.insert(u"project_id"_s, project);
    EXPECT_EQ(insert(team.ann, u"task_series"_s, stored).status, 400);

    // A long interval still finds its day, and at once.
    QJsonObject rare = impossible;
    rare.insert(u"recur_interval"_s, 1000);
    rare.insert(u"byweekday"_s, QJsonArray{3});
    const Reply found = rpc(team.ann, u"series_next_day"_s, {{u"s"_s, rare}, {u"after"_s, u"2030-01-09"_s}});
    ASSERT_EQ(found.status, 200) << found;
    EXPECT_EQ(found.json().toString(), u"2049-03-10"_s);  // the Wednesday 1000 weeks after the first week
    EXPECT_LT(clock.elapsed(), 5000);
}

}  // namespace
