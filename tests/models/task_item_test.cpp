#include "models/checklist_item.h"
#include "models/task_assignee.h"
#include "models/task_item.h"

#include <QTimeZone>

#include "foundation/backend_date.h"
#include "foundation/clock.h"
#include "model_test_support.h"

using namespace velmora;
using namespace velmora::test;
using namespace Qt::StringLiterals;

namespace {
const QUuid kTask = uuid("aaaaaaaa-0000-4000-8000-000000000001");
const QUuid kProject = uuid("aaaaaaaa-0000-4000-8000-000000000002");
const QUuid kMe = uuid("aaaaaaaa-0000-4000-8000-000000000003");
const QUuid kOther = uuid("aaaaaaaa-0000-4000-8000-000000000004");

QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) { return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc()); }

TaskAssignee assignee(const QUuid& user) { return {.id = QUuid::createUuid(), .taskId = kTask, .userId = user}; }
}  // namespace

TEST(TaskItem, Decoding) {
    runDecodeCases<TaskItem>({
        {"minimal row", R"({"id":"aaaaaaaa-0000-4000-8000-000000000001","project_id":"aaaaaaaa-0000-4000-8000-000000000002","title":"T"})", false,
         [](const TaskItem& t) {
             EXPECT_EQ(t.status, TaskStatus::todo);
             EXPECT_EQ(t.priority, TaskPriority::medium);
             EXPECT_EQ(t.rescheduleCount, 0);
             EXPECT_EQ(t.nudgeCount, 0);
             EXPECT_EQ(t.createdAt, distantPast());
             EXPECT_EQ(t.updatedAt, distantPast());
             EXPECT_FALSE(t.assignees.has_value());
             EXPECT_FALSE(t.richNoteLoaded);
             EXPECT_FALSE(t.description || t.descriptionRich || t.startDate || t.deadline || t.source || t.templateBaseline);
             EXPECT_TRUE(t.assigneeIds().isEmpty());
         }},
        {"lenient enums", R"({"id":"aaaaaaaa-0000-4000-8000-000000000001","project_id":"aaaaaaaa-0000-4000-8000-000000000002","title":"T",
            "status":"archived","priority":"urgent","source":"fax"})", false,
         [](const TaskItem& t) {
             EXPECT_EQ(t.status, TaskStatus::todo);
             EXPECT_EQ(t.priority, TaskPriority::medium);
             EXPECT_EQ(t.source, TaskSource::unknown);
         }},
        {"nulls take defaults", R"({"id":"aaaaaaaa-0000-4000-8000-000000000001","project_id":"aaaaaaaa-0000-4000-8000-000000000002","title":"T",
            "reschedule_count":null,"created_at":null,"status":null})", false,
         [](const TaskItem& t) {
             EXPECT_EQ(t.rescheduleCount, 0);
             EXPECT_EQ(t.createdAt, distantPast());
         }},
        {"bad baseline is dropped", R"({"id":"aaaaaaaa-0000-4000-8000-000000000001","project_id":"aaaaaaaa-0000-4000-8000-000000000002","title":"T",
            "template_baseline":"oops"})", false,
         [](const TaskItem& t) { EXPECT_FALSE(t.templateBaseline); }},
        {"baseline missing keys is dropped", R"({"id":"aaaaaaaa-0000-4000-8000-000000000001","project_id":"aaaaaaaa-0000-4000-8000-000000000002",
            "title":"T","template_baseline":{"title":"x","priority":"high"}})", false,
         [](const TaskItem& t) { EXPECT_FALSE(t.templateBaseline); }},
        {"null rich note counts as loaded", R"({"id":"aaaaaaaa-0000-4000-8000-000000000001","project_id":"aaaaaaaa-0000-4000-8000-000000000002",
            "title":"T","description_rich":null})", false,
         [](const TaskItem& t) {
             EXPECT_FALSE(t.descriptionRich);
             EXPECT_TRUE(t.richNoteLoaded);
         }},
        {"empty assignees are loaded", R"({"id":"aaaaaaaa-0000-4000-8000-000000000001","project_id":"aaaaaaaa-0000-4000-8000-000000000002",
            "title":"T","assignees":[]})", false,
         [](const TaskItem& t) {
             ASSERT_TRUE(t.assignees.has_value());
             EXPECT_TRUE(t.assignees->isEmpty());
         }},
        {"assignees with profiles", R"({"id":"aaaaaaaa-0000-4000-8000-000000000001","project_id":"aaaaaaaa-0000-4000-8000-000000000002",
            "title":"T","start_date":"2025-03-10","deadline":"2025-03-12T17:30:00.250Z","graph_x":1.5,
            "assignees":[{"id":"aaaaaaaa-0000-4000-8000-000000000009","task_id":"aaaaaaaa-0000-4000-8000-000000000001",
                          "user_id":"aaaaaaaa-0000-4000-8000-000000000003","profile":{"id":"aaaaaaaa-0000-4000-8000-000000000003","full_name":"Me"}}]})", false,
         [](const TaskItem& t) {
             EXPECT_EQ(t.startDate, utc(2025, 3, 10));
             EXPECT_EQ(t.deadline, utc(2025, 3, 12, 17, 30).addMSecs(250));
             EXPECT_EQ(t.graphX, 1.5);
             EXPECT_EQ(t.assigneeIds(), QList<QUuid>{kMe});
             EXPECT_EQ(t.assignees->at(0).profile->fullName, u"Me"_s);
         }},
        {"missing title", R"({"id":"aaaaaaaa-0000-4000-8000-000000000001","project_id":"aaaaaaaa-0000-4000-8000-000000000002"})", true},
        {"number status", R"({"id":"aaaaaaaa-0000-4000-8000-000000000001","project_id":"aaaaaaaa-0000-4000-8000-000000000002","title":"T","status":2})", true},
        {"fractional count", R"({"id":"aaaaaaaa-0000-4000-8000-000000000001","project_id":"aaaaaaaa-0000-4000-8000-000000000002","title":"T",
            "nudge_count":2.5})", true},
        {"bad assignee fails the row", R"({"id":"aaaaaaaa-0000-4000-8000-000000000001","project_id":"aaaaaaaa-0000-4000-8000-000000000002",
            "title":"T","assignees":[{"id":"aaaaaaaa-0000-4000-8000-000000000009","task_id":"aaaaaaaa-0000-4000-8000-000000000001"}]})", true},
    });
}

TEST(TaskItem, RoundTripAndRichNoteFlag) {
    TaskItem t{.id = kTask, .projectId = kProject, .title = u"Write"_s};
    EXPECT_EQ(keysOf(encode(t)), sortedKeys({u"id"_s, u"project_id"_s, u"title"_s, u"status"_s, u"priority"_s, u"reschedule_count"_s,
                                             u"nudge_count"_s, u"created_at"_s, u"updated_at"_s}));
    // Without a rich note the flag comes back false; everything else equal.
    t.richNoteLoaded = false;
    expectRoundTrip(t);
    // A note read as empty stays read (a cached list once lost that).
    TaskItem emptyNote = t;
    emptyNote.richNoteLoaded = true;
    expectRoundTrip(emptyNote);

    TaskItem full = t;
    full.description = u"d"_s;
    full.descriptionRich = JSONValue::object({{u"type"_s, JSONValue::string(u"doc"_s)}});
    full.richNoteLoaded = true;
    full.status = TaskStatus::inProgress;
    full.priority = TaskPriority::high;
    full.startDate = utc(2025, 3, 10);
    full.deadline = utc(2025, 3, 12, 9, 30);
    full.estimatedMinutes = 45;
    full.createdBy = kMe;
    full.completedAt = utc(2025, 3, 13, 1);
    full.rescheduleCount = 2;
    full.nudgeCount = 1;
    full.parentTaskId = kOther;
    full.seriesId = kOther;
    full.occurrenceDate = utc(2025, 3, 10);
    full.position = 7;
    full.source = TaskSource::slack;
    full.externalRef = u"ref"_s;
    full.templateTaskId = kOther;
    full.templateBaseline = TaskTemplateBaseline{u"t"_s, std::nullopt, TaskPriority::low, {u"x"_s}, u"2025-03-10"_s, {u"a"_s, u"b"_s}};
    full.graphX = 1.25;
    full.graphY = -3.5;
    full.createdAt = utc(2025, 1, 1);
    full.updatedAt = utc(2025, 1, 2);
    full.actualMinutes = 50;
    full.leftOff = u"here"_s;
    full.leftOffAt = utc(2025, 1, 3);
    full.leftOffBy = kMe;
    full.parkedAt = utc(2025, 1, 4);
    full.assignees = QList<TaskAssignee>{assignee(kMe)};
    expectRoundTrip(full);

    TaskItem notLoaded = full;
    notLoaded.richNoteLoaded = false;
    EXPECT_FALSE(notLoaded == full);
}

TEST(TaskItem, OverdueBelongingAndFilter) {
    TestClock clock(utc(2025, 3, 10, 12));
    TaskItem t{.id = kTask, .projectId = kProject, .title = u"T"_s};
    EXPECT_FALSE(t.isOverdue(clock));
    t.deadline = clock.now();
    EXPECT_FALSE(t.isOverdue(clock));
    t.deadline = clock.now().addSecs(-1);
    EXPECT_TRUE(t.isOverdue(clock));
    t.status = TaskStatus::done;
    EXPECT_FALSE(t.isOverdue(clock));

    struct Case {
        const char* name;
        std::optional<QList<TaskAssignee>> assignees;
        std::optional<QUuid> createdBy;
        bool belongs;
    };
    const std::vector<Case> cases{
        {"assigned to me", QList<TaskAssignee>{assignee(kOther), assignee(kMe)}, kOther, true},
        {"assigned to someone else, created by me", QList<TaskAssignee>{assignee(kOther)}, kMe, false},
        {"unassigned, created by me", QList<TaskAssignee>{}, kMe, true},
        {"assignees not loaded, created by me", std::nullopt, kMe, true},
        {"unassigned, no creator", QList<TaskAssignee>{}, std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TaskItem task{.id = kTask, .projectId = kProject, .title = u"T"_s, .createdBy = c.createdBy, .assignees = c.assignees};
        EXPECT_EQ(task.belongsTo(kMe), c.belongs);
    }

    const auto make = [](const char* id, std::optional<QList<TaskAssignee>> who) {
        return TaskItem{.id = uuid(id), .projectId = kProject, .title = u"T"_s, .assignees = std::move(who)};
    };
    const QList<TaskItem> tasks{make("00000000-0000-4000-8000-00000000000a", QList<TaskAssignee>{assignee(kOther)}),
                                make("00000000-0000-4000-8000-00000000000b", QList<TaskAssignee>{assignee(kMe)}),
                                make("00000000-0000-4000-8000-00000000000c", QList<TaskAssignee>{assignee(kOther)})};
    const auto kept = filterTasksByAssignees(tasks, kMe, {uuid("00000000-0000-4000-8000-00000000000a")});
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[0].id, tasks[0].id);
    EXPECT_EQ(kept[1].id, tasks[1].id);
    EXPECT_EQ(filterTasksByAssignees(tasks, kMe, {}).size(), 1);
}

TEST(TaskItem, SelectLists) {
    EXPECT_EQ(TaskItem::listColumns().split(u", "_s).size(), 30);
    EXPECT_FALSE(TaskItem::listColumns().contains(u"description_rich"_s));
    EXPECT_TRUE(TaskItem::selectWithAssignees().endsWith(
        u", assignees:task_assignees(id, task_id, user_id, assigned_by, assigned_at, profile:profiles!user_id(id, email, full_name, avatar_url, avatar_ring, kind))"_s));
    EXPECT_TRUE(TaskItem::selectWithAssignees().startsWith(TaskItem::listColumns()));
}

TEST(TaskInsert, EncodingAndLocalTask) {
    TaskInsert insert{.id = kTask, .projectId = kProject, .title = u"New"_s};
    EXPECT_EQ(keysOf(encode(insert)), sortedKeys({u"id"_s, u"project_id"_s, u"title"_s, u"status"_s, u"priority"_s}));

    // The start day is the UTC calendar day that holds the instant.
    struct Case {
        QDateTime start;
        const char* day;
    };
    const std::vector<Case> cases{
        {QDateTime(QDate(2025, 3, 10), QTime(23, 30), QTimeZone(-5 * 3600)), "2025-03-11"},
        {QDateTime(QDate(2025, 3, 11), QTime(0, 30), QTimeZone(3600)), "2025-03-10"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        insert.startDate = c.start;
        EXPECT_EQ(encode(insert).value("start_date"_L1).toString(), QLatin1StringView(c.day));
    }

    insert.templateTaskId = kOther;
    insert.playbookRunId = kOther;
    insert.templateBaseline = TaskTemplateBaseline{.title = u"t"_s};
    insert.createdBy = kMe;
    TestClock clock(utc(2025, 3, 10, 8));
    const TaskItem local = TaskItem::fromInsert(insert, clock);
    EXPECT_EQ(local.id, kTask);
    EXPECT_EQ(local.createdBy, kMe);
    EXPECT_EQ(local.startDate, insert.startDate);
    EXPECT_EQ(local.createdAt, clock.now());
    EXPECT_EQ(local.updatedAt, clock.now());
    EXPECT_TRUE(local.richNoteLoaded);
    EXPECT_FALSE(local.templateTaskId || local.templateBaseline || local.assignees);
    EXPECT_EQ(encode(insert).value("template_baseline"_L1).toObject().value("description"_L1), QJsonValue(QJsonValue::Null));
}

TEST(TaskTemplateBaseline, CodingWritesNulls) {
    runDecodeCases<TaskTemplateBaseline>({
        {"null description", R"({"title":"t","description":null,"priority":"high","assignee_ids":[],"checklist":[]})", false,
         [](const TaskTemplateBaseline& b) {
             EXPECT_FALSE(b.description);
             EXPECT_EQ(b.priority, TaskPriority::high);
         }},
        {"unknown priority", R"({"title":"t","priority":"urgent","assignee_ids":["a"],"checklist":["x"]})", false,
         [](const TaskTemplateBaseline& b) { EXPECT_EQ(b.priority, TaskPriority::medium); }},
        {"no checklist", R"({"title":"t","priority":"high","assignee_ids":[]})", true},
        {"null priority", R"({"title":"t","priority":null,"assignee_ids":[],"checklist":[]})", true},
    });
    const TaskTemplateBaseline b{.title = u"t"_s, .priority = TaskPriority::low};
    const QJsonObject json = encode(b);
    EXPECT_EQ(json.size(), 6);
    EXPECT_TRUE(json.value("description"_L1).isNull());
    EXPECT_TRUE(json.value("deadline"_L1).isNull());
    expectRoundTrip(b);
}

TEST(TaskPeople, AssigneeWatcherAndChecklist) {
    runDecodeCases<TaskAssignee>({
        {"bare", R"({"id":"aaaaaaaa-0000-4000-8000-000000000009","task_id":"aaaaaaaa-0000-4000-8000-000000000001",
            "user_id":"aaaaaaaa-0000-4000-8000-000000000003","assigned_by":null})", false,
         [](const TaskAssignee& a) {
             EXPECT_FALSE(a.assignedBy || a.assignedAt || a.profile);
             EXPECT_EQ(keysOf(encode(a)), sortedKeys({u"id"_s, u"task_id"_s, u"user_id"_s}));
         }},
        {"no user", R"({"id":"aaaaaaaa-0000-4000-8000-000000000009","task_id":"aaaaaaaa-0000-4000-8000-000000000001"})", true},
    });
    runDecodeCases<TaskWatcher>({
        {"null profile", R"({"id":"aaaaaaaa-0000-4000-8000-000000000009","task_id":"aaaaaaaa-0000-4000-8000-000000000001",
            "user_id":"aaaaaaaa-0000-4000-8000-000000000003","profile":null})", false,
         [](const TaskWatcher& w) { EXPECT_FALSE(w.profile); }},
        {"unreadable profile", R"({"id":"aaaaaaaa-0000-4000-8000-000000000009","task_id":"aaaaaaaa-0000-4000-8000-000000000001",
            "user_id":"aaaaaaaa-0000-4000-8000-000000000003","profile":{"email":"x"}})", true},
    });
    runDecodeCases<ChecklistItem>({
        {"defaults", R"({"id":"aaaaaaaa-0000-4000-8000-000000000009","task_id":"aaaaaaaa-0000-4000-8000-000000000001","title":"Step",
            "is_completed":null,"sort_order":null})", false,
         [](const ChecklistItem& c) {
             EXPECT_FALSE(c.isCompleted);
             EXPECT_FALSE(c.sortOrder);
             const QJsonObject json = encode(c);
             EXPECT_EQ(json.value("is_completed"_L1), QJsonValue(false));
             EXPECT_FALSE(json.contains("sort_order"_L1));
         }},
        {"no title", R"({"id":"aaaaaaaa-0000-4000-8000-000000000009","task_id":"aaaaaaaa-0000-4000-8000-000000000001"})", true},
    });

    TaskAssignee a{kTask, kTask, kMe, kOther, utc(2025, 1, 1), Profile{.id = kMe}};
    expectRoundTrip(a);
    TaskAssignee later = a;
    later.assignedAt = utc(2025, 1, 2);
    EXPECT_FALSE(later == a);
    expectRoundTrip(TaskWatcher{kTask, kTask, kMe, kOther, utc(2025, 1, 1), Profile{.id = kMe, .email = u"e"_s}});
    ChecklistItem c{kTask, kTask, u"Step"_s, true, utc(2025, 1, 1), 3, utc(2025, 1, 1)};
    expectRoundTrip(c);
    ChecklistItem open = c;
    open.isCompleted = false;
    EXPECT_FALSE(open == c);

    EXPECT_EQ(keysOf(encode(ChecklistItemInsert{kTask, u"Step"_s, std::nullopt})), sortedKeys({u"task_id"_s, u"title"_s}));
    EXPECT_EQ(encode(ChecklistItemInsert{kTask, u"Step"_s, 4}).value("sort_order"_L1), QJsonValue(4));
}
