// The application schema as the app reaches it: through the gateway, as signed-up users,
// against the local backend that CTest starts for the run.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QUuid>
#include <gtest/gtest.h>

#include "devserver/schema_test_support.h"
#include "foundation/json_coding.h"
#include "models/task_item.h"

namespace {

using namespace Qt::StringLiterals;
using namespace velmora::test::schema;

TEST(SchemaTest, CreatingAWorkspaceMakesTheCallerItsOwningMember) {
    VELMORA_REQUIRE_LOCAL_BACKEND();
    const User ann = signUp(u"Ann Owner"_s);
    const QString workspaceId = createWorkspace(ann, u"  Acme Team! 2 "_s);
    ASSERT_FALSE(QUuid::fromString(workspaceId).isNull());

    const QJsonArray workspaces = get(ann, u"workspaces"_s, {{u"select"_s, u"*"_s}}).rows();
    ASSERT_EQ(workspaces.size(), 1);
    const QJsonObject workspace = workspaces.at(0).toObject();
    EXPECT_EQ(workspace.value(u"name"_s).toString(), u"Acme Team! 2"_s);
    EXPECT_TRUE(QRegularExpression(u"^acme-team-2-[0-9a-f]{6}$"_s)
                    .match(workspace.value(u"slug"_s).toString())
                    .hasMatch())
        << workspace.value(u"slug"_s).toString().toStdString();
    EXPECT_EQ(workspace.value(u"owner_id"_s).toString(), ann.id);
    EXPECT_EQ(workspace.value(u"meeting_bot_name"_s).toString(), u"Velmora Notetaker"_s);

    const QJsonArray members = get(ann, u"workspace_members"_s,
                                   {{u"select"_s, u"user_id,role"_s},
                                    {u"workspace_id"_s, u"eq."_s + upper(workspaceId)}})
                                   .rows();
    ASSERT_EQ(members.size(), 1);
    EXPECT_EQ(members.at(0).toObject().value(u"user_id"_s).toString(), ann.id);
    EXPECT_EQ(members.at(0).toObject().value(u"role"_s).toString(), u"owner"_s);

    const QJsonArray profile = get(ann, u"profiles"_s,
                                   {{u"select"_s, u"full_name,default_workspace_id"_s},
                                    {u"id"_s, u"eq."_s + upper(ann.id)}})
                                   .rows();
    ASSERT_EQ(profile.size(), 1);
    EXPECT_EQ(profile.at(0).toObject().value(u"full_name"_s).toString(), u"Ann Owner"_s);
    EXPECT_EQ(profile.at(0).toObject().value(u"default_workspace_id"_s).toString(), workspaceId);

    const Reply nameless = rpc(ann, u"create_workspace_with_slug"_s, {{u"workspace_name"_s, u"   "_s}});
    EXPECT_EQ(nameless.status, 400) << nameless;
    EXPECT_EQ(nameless.errorCode(), u"22023"_s);
}

TEST(SchemaTest, AnotherUserCannotReadChangeOrDeleteWorkspaceRows) {
    VELMORA_REQUIRE_LOCAL_BACKEND();
    const User ann = signUp(u"Ann"_s);
    const User bob = signUp(u"Bob"_s);
    const QString workspaceId = createWorkspace(ann, u"Ann's"_s);
    createWorkspace(bob, u"Bob's"_s);
    const QString projectId = createProject(ann, workspaceId, u"Plans"_s);
    const QString taskId = createTask(ann, projectId, u"Secret task"_s);
    const QString blockId = insertedId(insert(ann, u"calendar_blocks"_s,
                                              {{u"task_id"_s, upper(taskId)},
                                               {u"user_id"_s, upper(ann.id)},
                                               {u"start_time"_s, u"2030-01-07T09:00:00.000"_s},
                                               {u"end_time"_s, u"2030-01-07T10:00:00.000"_s}}));
    const QString eventId = insertedId(insert(ann, u"calendar_events"_s,
                                              {{u"workspace_id"_s, upper(workspaceId)},
                                               {u"user_id"_s, upper(ann.id)},
                                               {u"title"_s, u"Board meeting"_s},
                                               {u"start_time"_s, u"2030-01-07T12:00:00.000"_s},
                                               {u"end_time"_s, u"2030-01-07T13:00:00.000"_s}}));

    struct Case {
        QString table;
        QString id;
        QString column;
        QJsonValue original;
        QJsonValue attempted;
    };
    const std::vector<Case> cases{
        {u"workspaces"_s, workspaceId, u"name"_s, u"Ann's"_s, u"Taken"_s},
        {u"projects"_s, projectId, u"name"_s, u"Plans"_s, u"Taken"_s},
        {u"tasks"_s, taskId, u"title"_s, u"Secret task"_s, u"Taken"_s},
        {u"calendar_blocks"_s, blockId, u"source"_s, u"planned"_s, u"focus"_s},
        {u"calendar_events"_s, eventId, u"title"_s, u"Board meeting"_s, u"Taken"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        const QList<QPair<QString, QString>> byId{{u"select"_s, u"*"_s}, {u"id"_s, u"eq."_s + upper(c.id)}};
        const Reply read = get(bob, c.table, byId);
        EXPECT_EQ(read.status, 200) << read;
        EXPECT_TRUE(read.rows().isEmpty()) << read;

        const Reply changed = patch(bob, c.table, c.id, {{c.column, c.attempted}});
        EXPECT_EQ(changed.status, 200) << changed;
        EXPECT_TRUE(changed.rows().isEmpty()) << changed;

        const Reply deleted = remove(bob, c.table, c.id);
        EXPECT_EQ(deleted.status, 200) << deleted;
        EXPECT_TRUE(deleted.rows().isEmpty()) << deleted;

        const QJsonArray still = get(ann, c.table, byId).rows();
        ASSERT_EQ(still.size(), 1);
        EXPECT_EQ(still.at(0).toObject().value(c.column), c.original);
    }

    // Writing into someone else's workspace is refused outright.
    const Reply intrusion = insert(bob, u"tasks"_s, {{u"project_id"_s, upper(projectId)}, {u"title"_s, u"Hi"_s}});
    EXPECT_EQ(intrusion.errorCode(), u"42501"_s) << intrusion;

    // Procedures see through the same rules.
    EXPECT_EQ(rpc(bob, u"workspace_tasks"_s, {{u"p_workspace_id"_s, upper(workspaceId)}, {u"p_with_notes"_s, true}})
                  .json(),
              QJsonValue(QJsonArray{}));
    EXPECT_TRUE(rpc(bob, u"calendar_items"_s,
                    {{u"p_user"_s, upper(ann.id)},
                     {u"p_from"_s, u"2030-01-01T00:00:00Z"_s},
                     {u"p_to"_s, u"2030-02-01T00:00:00Z"_s}})
                    .rows()
                    .isEmpty());
    EXPECT_NE(rpc(bob, u"nudge_task"_s, {{u"p_task_id"_s, upper(taskId)}}).status, 200);

    // Internal helpers that answer about any workspace or person are not procedures of the gateway.
    const std::vector<std::pair<QString, QJsonObject>> helpers{
        {u"contacts_of"_s, {{u"ws_ids"_s, QJsonArray{upper(workspaceId)}}}},
        {u"busy_of"_s,
         {{u"people"_s, QJsonArray{upper(ann.id)}},
          {u"p_start"_s, u"2030-01-01T00:00:00Z"_s},
          {u"p_end"_s, u"2030-02-01T00:00:00Z"_s}}},
        {u"workspace_inbox"_s, {{u"ws"_s, upper(workspaceId)}}},
        {u"chat_join"_s, {{u"p_channel"_s, upper(workspaceId)}, {u"p_user"_s, upper(bob.id)}}},
        {u"chat_urgent_used"_s, {{u"p_user"_s, upper(ann.id)}}},
        {u"devserver_seed_demo"_s, {{u"email"_s, u"x@example.com"_s}, {u"password"_s, u"secret-pass"_s}}},
    };
    for (const auto& [name, params] : helpers) {
        SCOPED_TRACE(name.toStdString());
        const Reply reply = rpc(bob, name, params);
        EXPECT_GE(reply.status, 400) << reply;
    }

    // Without a signed-in user nothing is visible at all.
    const User anonymous;
    EXPECT_TRUE(get(anonymous, u"tasks"_s, {{u"select"_s, u"id"_s}}).rows().isEmpty());
    EXPECT_TRUE(get(anonymous, u"profiles"_s, {{u"select"_s, u"id"_s}}).rows().isEmpty());
}

TEST(SchemaTest, TasksWithAssigneesDecodeAsTaskItems) {
    VELMORA_REQUIRE_LOCAL_BACKEND();
    const User ann = signUp(u"Ann Decoder"_s);
    const QString workspaceId = createWorkspace(ann, u"Decoding"_s);
    const QString projectId = createProject(ann, workspaceId, u"Rows"_s);
    const QString taskId = createTask(ann, projectId, u"Assigned"_s);
    createTask(ann, projectId, u"Unassigned"_s);
    ASSERT_EQ(insert(ann, u"task_assignees"_s, {{u"task_id"_s, upper(taskId)}, {u"user_id"_s, upper(ann.id)}}).status,
              201);
    ASSERT_EQ(patch(ann, u"tasks"_s, taskId, {{u"description_rich"_s, QJsonObject{{u"type"_s, u"doc"_s}}}}).status,
              200);

    const Reply listed = get(ann, u"tasks"_s,
                             {{u"select"_s, velmora::TaskItem::selectWithAssignees()},
                              {u"project_id"_s, u"eq."_s + upper(projectId)},
                              {u"order"_s, u"title.asc.nullslast"_s}});
    ASSERT_EQ(listed.status, 200) << listed;
    const auto tasks = velmora::decodeJsonBytes<QList<velmora::TaskItem>>(listed.body);
    ASSERT_EQ(tasks.size(), 2);
    EXPECT_EQ(tasks[0].title, u"Assigned"_s);
    ASSERT_TRUE(tasks[0].assignees.has_value());
    ASSERT_EQ(tasks[0].assignees->size(), 1);
    ASSERT_TRUE(tasks[0].assignees->at(0).profile.has_value());
    EXPECT_EQ(tasks[0].assignees->at(0).profile->email, ann.email);
    EXPECT_EQ(tasks[0].assignees->at(0).profile->fullName, u"Ann Decoder"_s);
    ASSERT_TRUE(tasks[1].assignees.has_value());
    EXPECT_TRUE(tasks[1].assignees->isEmpty());
    EXPECT_EQ(tasks[1].status, velmora::TaskStatus::todo);
    EXPECT_EQ(tasks[1].rescheduleCount, 0);
    EXPECT_TRUE(tasks[1].createdAt.isValid());

    // The workspace list leaves the rich note out unless it is asked for, so a list read never
    // passes for a read of an empty note.
    for (const bool withNotes : {false, true}) {
        SCOPED_TRACE(withNotes);
        const Reply all = rpc(ann, u"workspace_tasks"_s,
                              {{u"p_workspace_id"_s, upper(workspaceId)}, {u"p_with_notes"_s, withNotes}});
        ASSERT_EQ(all.status, 200) << all;
        const auto rows = velmora::decodeJsonBytes<QList<velmora::TaskItem>>(all.body);
        ASSERT_EQ(rows.size(), 2);
        for (const auto& task : rows) EXPECT_EQ(task.richNoteLoaded, withNotes);
    }
}

TEST(SchemaTest, MemberNicknamesFollowTheWorkspaceRules) {
    VELMORA_REQUIRE_LOCAL_BACKEND();
    const User ann = signUp(u"Ann Example"_s);
    const User ben = signUp(u"Ben Example"_s);
    const QString workspaceId = createWorkspace(ann, u"Nicknames"_s);
    addMember(ann, workspaceId, ben, u"member"_s);

    struct Case {
        const char* name;
        const User& caller;
        const User& target;
        QString nickname;
        QString refusal;         // empty: accepted
        QJsonValue stored = {};  // what the procedure answers when accepted
    };
    const std::vector<Case> cases{
        {"own nickname", ben, ben, u"  Benny  "_s, {}, u"Benny"_s},
        {"taken by someone else", ann, ann, u"benny"_s, u"nickname_taken"_s},
        {"another member's first name", ann, ann, u"ben"_s, u"nickname_is_a_name"_s},
        {"too short", ben, ben, u"B"_s, u"nickname_invalid"_s},
        {"odd characters", ben, ben, u"ben_42!"_s, u"nickname_invalid"_s},
        {"a member naming someone else", ben, ann, u"Boss"_s, u"nickname_forbidden"_s},
        {"the owner naming a member", ann, ben, u"B. Example"_s, {}, u"B. Example"_s},
        {"clearing", ben, ben, u""_s, {}, QJsonValue(QJsonValue::Null)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Reply reply = rpc(c.caller, u"set_member_nickname"_s,
                                {{u"p_workspace_id"_s, upper(workspaceId)},
                                 {u"p_user_id"_s, upper(c.target.id)},
                                 {u"p_nickname"_s, c.nickname}});
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(reply.status, 200) << reply;
            EXPECT_EQ(reply.json(), c.stored) << reply;
        } else {
            EXPECT_GE(reply.status, 400) << reply;
            EXPECT_TRUE(reply.errorMessage().contains(c.refusal)) << reply;
        }
    }
}

TEST(SchemaTest, InvitationsFromMembersWaitForAManagersApproval) {
    VELMORA_REQUIRE_LOCAL_BACKEND();
    const User ann = signUp(u"Ann Admin"_s);
    const User ben = signUp(u"Ben Member"_s);
    const User eve = signUp(u"Eve Outsider"_s);
    const QString workspaceId = createWorkspace(ann, u"Invites"_s);
    addMember(ann, workspaceId, ben, u"member"_s);
    const auto invite = [&](const User& by, const QString& status) {
        return insert(by, u"invitations"_s,
                      {{u"workspace_id"_s, upper(workspaceId)},
                       {u"email"_s, u"guest@example.com"_s},
                       {u"role"_s, u"member"_s},
                       {u"invited_by"_s, upper(by.id)},
                       {u"status"_s, status}});
    };

    EXPECT_EQ(invite(ben, u"approved"_s).errorCode(), u"42501"_s);
    EXPECT_EQ(invite(eve, u"pending_approval"_s).errorCode(), u"42501"_s);
    const QString waiting = insertedId(invite(ben, u"pending_approval"_s));
    const QString rejected = insertedId(invite(ben, u"pending_approval"_s));

    for (const User* outsider : {&ben, &eve}) {
        const Reply refused = rpc(*outsider, u"approve_invitation"_s, {{u"p_invitation_id"_s, upper(waiting)}});
        EXPECT_GE(refused.status, 400) << refused;
    }
    const Reply approved = rpc(ann, u"approve_invitation"_s, {{u"p_invitation_id"_s, upper(waiting)}});
    ASSERT_EQ(approved.status, 200) << approved;
    EXPECT_EQ(approved.json().toObject().value(u"status"_s).toString(), u"approved"_s);
    EXPECT_EQ(approved.json().toObject().value(u"approved_by"_s).toString(), ann.id);
    EXPECT_FALSE(approved.json().toObject().value(u"approved_at"_s).isNull());

    EXPECT_LT(rpc(ann, u"reject_invitation"_s, {{u"p_invitation_id"_s, upper(rejected)}}).status, 300);
    const QJsonArray rows = get(ben, u"invitations"_s,
                                {{u"select"_s, u"id,status"_s},
                                 {u"workspace_id"_s, u"eq."_s + upper(workspaceId)},
                                 {u"accepted_at"_s, u"is.null"_s},
                                 {u"order"_s, u"created_at.desc"_s}})
                               .rows();
    ASSERT_EQ(rows.size(), 2);
    QStringList statuses;
    for (const auto& row : rows) statuses << row.toObject().value(u"status"_s).toString();
    statuses.sort();
    EXPECT_EQ(statuses, (QStringList{u"approved"_s, u"rejected"_s}));
    EXPECT_TRUE(get(eve, u"invitations"_s, {{u"select"_s, u"id"_s}}).rows().isEmpty());
}

TEST(SchemaTest, SeriesKeepOneOpenOccurrenceAndSkipToTheNext) {
    VELMORA_REQUIRE_LOCAL_BACKEND();
    const User ann = signUp(u"Ann Series"_s);
    const QString workspaceId = createWorkspace(ann, u"Series"_s);
    const QString projectId = createProject(ann, workspaceId, u"Chores"_s);
    // 2030-01-07 is a Monday; the series runs on Mondays and Wednesdays.
    const QString seriesId = insertedId(insert(ann, u"task_series"_s,
                                               {{u"project_id"_s, upper(projectId)},
                                                {u"title"_s, u"Water the plants"_s},
                                                {u"freq"_s, u"weekly"_s},
                                                {u"recur_interval"_s, 1},
                                                {u"byweekday"_s, QJsonArray{1, 3}},
                                                {u"dtstart"_s, u"2030-01-07"_s},
                                                {u"default_assignees"_s, QJsonArray{upper(ann.id)}}}));
    const auto occurrences = [&] {
        return get(ann, u"tasks"_s,
                   {{u"select"_s, u"id,occurrence_date,status,assignees:task_assignees(user_id)"_s},
                    {u"series_id"_s, u"eq."_s + upper(seriesId)},
                    {u"order"_s, u"occurrence_date.asc"_s}})
            .rows();
    };
    const auto ensureNext = [&] {
        const Reply reply = rpc(ann, u"ensure_next_occurrence"_s, {{u"p_series_id"_s, upper(seriesId)}});
        EXPECT_TRUE(reply.status >= 200 && reply.status < 300) << reply;
    };

    ensureNext();
    ensureNext();  // an open occurrence already exists: nothing new
    QJsonArray rows = occurrences();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0).toObject().value(u"occurrence_date"_s).toString(), u"2030-01-07"_s);
    EXPECT_EQ(rows.at(0).toObject().value(u"assignees"_s).toArray().size(), 1);

    const Reply skipped = rpc(ann, u"skip_occurrence"_s,
                              {{u"p_task_id"_s, upper(rows.at(0).toObject().value(u"id"_s).toString())}});
    ASSERT_EQ(skipped.status, 200) << skipped;
    rows = occurrences();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0).toObject().value(u"occurrence_date"_s).toString(), u"2030-01-09"_s);
    EXPECT_EQ(skipped.json().toString(), rows.at(0).toObject().value(u"id"_s).toString());

    ASSERT_EQ(patch(ann, u"tasks"_s, rows.at(0).toObject().value(u"id"_s).toString(), {{u"status"_s, u"done"_s}})
                  .status,
              200);
    ensureNext();
    rows = occurrences();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(1).toObject().value(u"occurrence_date"_s).toString(), u"2030-01-14"_s);
}

TEST(SchemaTest, CalendarProceduresShowTeammatesOnlyWhatTheyShare) {
    VELMORA_REQUIRE_LOCAL_BACKEND();
    const User ann = signUp(u"Ann Planner"_s);
    const User ben = signUp(u"Ben Private"_s);
    const User eve = signUp(u"Eve Outsider"_s);
    const QString workspaceId = createWorkspace(ann, u"Calendar"_s);
    addMember(ann, workspaceId, ben, u"member"_s);
    ASSERT_EQ(patch(ben, u"profiles"_s, ben.id, {{u"calendar_visibility"_s, u"busy"_s}}).status, 200);
    const QString eventId = insertedId(insert(ben, u"calendar_events"_s,
                                              {{u"workspace_id"_s, upper(workspaceId)},
                                               {u"user_id"_s, upper(ben.id)},
                                               {u"title"_s, u"Doctor"_s},
                                               {u"guest_emails"_s, QJsonArray{ann.email}},
                                               {u"start_time"_s, u"2030-01-08T09:00:00Z"_s},
                                               {u"end_time"_s, u"2030-01-08T10:00:00Z"_s}}));
    const QJsonObject span{{u"p_user"_s, upper(ben.id)},
                           {u"p_from"_s, u"2030-01-07T00:00:00Z"_s},
                           {u"p_to"_s, u"2030-01-14T00:00:00Z"_s}};

    struct Case {
        const char* name;
        const User& viewer;
        QJsonValue title;  // undefined: the viewer sees no item
    };
    const std::vector<Case> cases{
        {"the owner", ben, u"Doctor"_s},
        {"a teammate", ann, u"Busy"_s},
        {"an outsider", eve, QJsonValue(QJsonValue::Undefined)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Reply items = rpc(c.viewer, u"calendar_items"_s, span);
        ASSERT_EQ(items.status, 200) << items;
        if (c.title.isUndefined()) {
            EXPECT_TRUE(items.rows().isEmpty()) << items;
            continue;
        }
        ASSERT_EQ(items.rows().size(), 1) << items;
        const QJsonObject item = items.rows().at(0).toObject();
        EXPECT_EQ(item.value(u"id"_s).toString(), u"event-"_s + eventId);
        EXPECT_EQ(item.value(u"title"_s), c.title);
        EXPECT_EQ(item.value(u"editable"_s).toBool(), &c.viewer == &ben);
    }

    // Busy times keep the title back the same way.
    const Reply busy = rpc(ann, u"get_team_busy"_s,
                           {{u"p_workspace_id"_s, upper(workspaceId)},
                            {u"p_start"_s, u"2030-01-07T00:00:00Z"_s},
                            {u"p_end"_s, u"2030-01-14T00:00:00Z"_s}});
    ASSERT_EQ(busy.rows().size(), 1) << busy;
    EXPECT_EQ(busy.rows().at(0).toObject().value(u"source"_s).toString(), u"event"_s);
    EXPECT_TRUE(busy.rows().at(0).toObject().value(u"title"_s).isNull());
    EXPECT_GE(rpc(eve, u"get_team_busy"_s,
                  {{u"p_workspace_id"_s, upper(workspaceId)},
                   {u"p_start"_s, u"2030-01-07T00:00:00Z"_s},
                   {u"p_end"_s, u"2030-01-14T00:00:00Z"_s}})
                  .status,
              400);

    // A guest answers; the organiser sees the answer on the event and is told.
    const Reply answered = rpc(ann, u"respond_to_event"_s,
                               {{u"p_event_id"_s, upper(eventId)}, {u"p_response"_s, u"tentative"_s}});
    EXPECT_LT(answered.status, 300) << answered;
    EXPECT_GE(rpc(eve, u"respond_to_event"_s, {{u"p_event_id"_s, upper(eventId)}, {u"p_response"_s, u"accepted"_s}})
                  .status,
              400);
    const QJsonArray withResponses = get(ben, u"calendar_events"_s,
                                         {{u"select"_s, u"id,responses:calendar_event_responses(email,response)"_s},
                                          {u"id"_s, u"eq."_s + upper(eventId)}})
                                         .rows();
    ASSERT_EQ(withResponses.size(), 1);
    EXPECT_EQ(withResponses.at(0).toObject().value(u"responses"_s),
              QJsonValue(QJsonArray{QJsonObject{{u"email"_s, ann.email.toLower()}, {u"response"_s, u"tentative"_s}}}));
    EXPECT_EQ(get(ben, u"notifications"_s, {{u"select"_s, u"type"_s}}).rows().size(), 1);

    // Presence claims reach teammates, not outsiders.
    const Reply claimed = rpc(ben, u"presence_set"_s,
                              {{u"p_state"_s, u"focus"_s},
                               {u"p_until"_s, u"2099-01-01T00:00:00Z"_s},
                               {u"p_task"_s, QJsonValue::Null}});
    EXPECT_EQ(claimed.json(), QJsonValue(true)) << claimed;
    const QList<QPair<QString, QString>> presence{{u"select"_s, u"user_id,state,until"_s}};
    EXPECT_EQ(get(ann, u"presence_now"_s, presence).rows().size(), 1);
    EXPECT_TRUE(get(eve, u"presence_now"_s, presence).rows().isEmpty());
    EXPECT_LT(rpc(ben, u"presence_clear"_s, {{u"p_state"_s, QJsonValue::Null}}).status, 300);
    EXPECT_TRUE(get(ann, u"presence_now"_s, presence).rows().isEmpty());
}

TEST(SchemaTest, TeamChatRefusesUrgentMessagesBeyondTheDailyAllowanceAndOutsiders) {
    VELMORA_REQUIRE_LOCAL_BACKEND();
    const User ann = signUp(u"Ann Chat"_s);
    const User eve = signUp(u"Eve Outsider"_s);
    const QString workspaceId = createWorkspace(ann, u"Chatty"_s);
    EXPECT_EQ(rpc(ann, u"team_chat_open"_s, {{u"p_workspace"_s, upper(workspaceId)}}).json(), QJsonValue(true));
    EXPECT_EQ(rpc(eve, u"team_chat_open"_s, {{u"p_workspace"_s, upper(workspaceId)}}).json(), QJsonValue(false));
    const Reply created = rpc(ann, u"team_chat_create_channel"_s,
                              {{u"p_workspace"_s, upper(workspaceId)},
                               {u"p_name"_s, u"launch-room"_s},
                               {u"p_project"_s, QJsonValue::Null},
                               {u"p_private"_s, false},
                               {u"p_members"_s, QJsonArray{}},
                               {u"p_section"_s, QJsonValue::Null}});
    ASSERT_EQ(created.status, 200) << created;
    const QString room = created.json().toString();

    const auto post = [&](const User& user, bool urgent) {
        return rpc(user, u"team_chat_post"_s,
                   {{u"p_channel"_s, upper(room)},
                    {u"p_body"_s, u"Ping"_s},
                    {u"p_urgent"_s, urgent},
                    {u"p_thread"_s, QJsonValue::Null}});
    };
    for (int i = 0; i < 3; ++i) {
        const Reply sent = post(ann, true);
        ASSERT_EQ(sent.status, 200) << sent;
        EXPECT_EQ(sent.json().toObject().value(u"channel_id"_s).toString(), room);
        EXPECT_TRUE(sent.json().toObject().value(u"urgent"_s).toBool());
    }
    const Reply refused = post(ann, true);
    EXPECT_GE(refused.status, 400) << refused;
    EXPECT_TRUE(refused.errorMessage().contains(u"urgent_limit"_s)) << refused;
    EXPECT_EQ(rpc(ann, u"team_chat_urgent_left"_s, {}).json(), QJsonValue(0));
    EXPECT_EQ(post(ann, false).status, 200);

    EXPECT_GE(post(eve, false).status, 400);
    EXPECT_TRUE(get(eve, u"team_chat_messages"_s, {{u"select"_s, u"id"_s}}).rows().isEmpty());
    EXPECT_EQ(get(ann, u"team_chat_messages"_s, {{u"select"_s, u"id"_s}, {u"channel_id"_s, u"eq."_s + upper(room)}})
                  .rows()
                  .size(),
              4);
}

}  // namespace
