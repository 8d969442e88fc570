#include "models/playbook_run.h"
#include "models/project.h"
#include "models/project_area.h"
#include "models/project_attachment.h"
#include "models/project_template.h"

#include <QTimeZone>

#include "foundation/day_conversions.h"
#include "foundation/uuid_source.h"
#include "model_test_support.h"

using namespace velmora;
using namespace velmora::test;
using namespace Qt::StringLiterals;

namespace {
const QUuid kA = uuid("ffffffff-0000-4000-8000-000000000001");
const QUuid kB = uuid("ffffffff-0000-4000-8000-000000000002");
QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0), QTimeZone::utc()); }
const char* kProject = R"({"id":"ffffffff-0000-4000-8000-000000000001","workspace_id":"ffffffff-0000-4000-8000-000000000002","name":"P")";
QByteArray projectRow(const char* extra) { return QByteArray(kProject) + extra + "}"; }
}  // namespace

TEST(Project, Decoding) {
    const auto row = [](const char* extra) { return projectRow(extra); };
    struct Case {
        const char* name;
        QByteArray json;
        bool fails;
        std::function<void(const Project&)> check;
    };
    const std::vector<Case> cases{
        {"minimal", row(""), false,
         [](const Project& p) {
             EXPECT_EQ(p.color, u"#6366f1"_s);
             EXPECT_FALSE(p.archived || p.isInbox);
             EXPECT_EQ(p.status, ProjectStatus::active);
             EXPECT_TRUE(p.aiAutorun);
             EXPECT_FALSE(p.description || p.descriptionRich || p.completedAt || p.areaId || p.startDate || p.graphY || p.createdAt);
             EXPECT_EQ(p.lifecycle(), ProjectLifecycle::active);
         }},
        {"autorun null", row(R"(,"ai_autorun":null)"), false, [](const Project& p) { EXPECT_TRUE(p.aiAutorun); }},
        {"autorun off", row(R"(,"ai_autorun":false)"), false, [](const Project& p) { EXPECT_FALSE(p.aiAutorun); }},
        {"day text", row(R"(,"start_date":"2025-03-10","end_date":"2025-03-11T15:30:00Z")"), false,
         [](const Project& p) {
             EXPECT_EQ(p.startDate, day(2025, 3, 10));
             EXPECT_EQ(p.endDate, QDateTime(QDate(2025, 3, 11), QTime(15, 30), QTimeZone::utc()));
         }},
        {"bad day text", row(R"(,"start_date":"March 10")"), true, {}},
        {"on hold", row(R"(,"status":"on_hold")"), false,
         [](const Project& p) { EXPECT_EQ(p.lifecycle(), ProjectLifecycle::onHold); }},
        {"lifecycle text is no status", row(R"(,"status":"onHold")"), false,
         [](const Project& p) { EXPECT_EQ(p.status, ProjectStatus::active); }},
        {"archived wins", row(R"(,"archived":true,"completed_at":"2025-01-01T00:00:00Z","status":"on_hold")"), false,
         [](const Project& p) { EXPECT_EQ(p.lifecycle(), ProjectLifecycle::archived); }},
        {"completed over on hold", row(R"(,"completed_at":"2025-01-01T00:00:00Z","status":"on_hold")"), false,
         [](const Project& p) { EXPECT_EQ(p.lifecycle(), ProjectLifecycle::completed); }},
        {"no name", QByteArray(R"({"id":"ffffffff-0000-4000-8000-000000000001","workspace_id":"ffffffff-0000-4000-8000-000000000002"})"), true, {}},
        {"text position", row(R"(,"position":"1")"), true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fails) {
            EXPECT_THROW(decodeJsonBytes<Project>(c.json), JsonDecodeError);
        } else {
            c.check(decodeJsonBytes<Project>(c.json));
        }
    }

    Project p = decodeJsonBytes<Project>(projectRow(""));
    EXPECT_EQ(keysOf(encode(p)), sortedKeys({u"id"_s, u"name"_s, u"color"_s, u"archived"_s, u"status"_s, u"workspace_id"_s,
                                             u"is_inbox"_s, u"ai_autorun"_s}));
    p = Project{kA, kB, u"P"_s, u"d"_s, JSONValue::array({}), u"#000000"_s, true, true, ProjectStatus::onHold, day(2025, 1, 1), kA,
                kA, kA, kA, day(2025, 1, 2), day(2025, 1, 3), kB, 4, 12.5, false, u"org/repo"_s, day(2025, 1, 4), day(2025, 1, 5)};
    expectRoundTrip(p);
    Project moved = p;
    moved.graphY = 13.5;
    EXPECT_FALSE(moved == p);
}

TEST(Project, UpdateAndInsertBodies) {
    ProjectUpdate update{.name = u"P"_s, .color = u"#111111"_s, .status = ProjectStatus::onHold};
    EXPECT_EQ(encode(update), jsonObject(R"({"name":"P","description":null,"color":"#111111","status":"on_hold","area_id":null,
        "lead_id":null,"start_date":null,"end_date":null,"ai_autorun":true})"));
    // Days are held as UTC midnight and written as that calendar day wherever the machine is.
    update.startDate = localDayToUtcMidnight(QDateTime(QDate(2025, 3, 10), QTime(23, 30), QTimeZone("Pacific/Kiritimati")),
                                             QTimeZone("Pacific/Kiritimati"));
    update.endDate = localDayToUtcMidnight(QDateTime(QDate(2025, 3, 12), QTime(0, 30), QTimeZone("Pacific/Pago_Pago")),
                                           QTimeZone("Pacific/Pago_Pago"));
    EXPECT_EQ(encode(update).value("start_date"_L1), QJsonValue(u"2025-03-10"_s));
    EXPECT_EQ(encode(update).value("end_date"_L1), QJsonValue(u"2025-03-12"_s));

    const ProjectInsert insert{.workspaceId = kA, .name = u"P"_s, .color = u"#222222"_s};
    EXPECT_EQ(keysOf(encode(insert)), sortedKeys({u"name"_s, u"color"_s, u"status"_s, u"workspace_id"_s}));
}

TEST(ProjectArea, DecodingAndBodies) {
    runDecodeCases<ProjectArea>({
        {"minimal", R"({"id":"ffffffff-0000-4000-8000-000000000001","workspace_id":"ffffffff-0000-4000-8000-000000000002","name":"Ops"})", false,
         [](const ProjectArea& a) {
             EXPECT_EQ(a.color, u"#6366f1"_s);
             EXPECT_EQ(a.position, 0);
             EXPECT_EQ(a.visibility, AreaVisibility::public_);
             EXPECT_FALSE(a.description || a.icon || a.ownerId || a.createdAt);
             EXPECT_EQ(keysOf(encode(a)), sortedKeys({u"id"_s, u"name"_s, u"color"_s, u"position"_s, u"visibility"_s, u"workspace_id"_s}));
         }},
        {"private", R"({"id":"ffffffff-0000-4000-8000-000000000001","workspace_id":"ffffffff-0000-4000-8000-000000000002","name":"Ops",
            "visibility":"private","position":null})", false,
         [](const ProjectArea& a) { EXPECT_EQ(a.visibility, AreaVisibility::private_); }},
        {"case differs", R"({"id":"ffffffff-0000-4000-8000-000000000001","workspace_id":"ffffffff-0000-4000-8000-000000000002","name":"Ops",
            "visibility":"Private"})", false,
         [](const ProjectArea& a) { EXPECT_EQ(a.visibility, AreaVisibility::public_); }},
        {"bad created", R"({"id":"ffffffff-0000-4000-8000-000000000001","workspace_id":"ffffffff-0000-4000-8000-000000000002","name":"Ops",
            "created_at":"soon"})", true},
    });
    const ProjectArea area{kA, kB, u"Ops"_s, u"d"_s, u"#123456"_s, u"star"_s, kA, 3, AreaVisibility::private_, day(2025, 1, 1)};
    expectRoundTrip(area);
    ProjectArea later = area;
    later.createdAt = day(2025, 1, 2);
    EXPECT_FALSE(later == area);
    EXPECT_EQ(keysOf(encode(ProjectAreaInsert{.workspaceId = kA, .name = u"Ops"_s, .color = u"#123456"_s})),
              sortedKeys({u"name"_s, u"color"_s, u"position"_s, u"visibility"_s, u"workspace_id"_s}));
}

TEST(ProjectAttachment, RowsPathsAndLabels) {
    runDecodeCases<ProjectAttachment>({
        {"minimal", R"({"id":"ffffffff-0000-4000-8000-000000000001","project_id":"ffffffff-0000-4000-8000-000000000002"})", false,
         [](const ProjectAttachment& a) {
             EXPECT_EQ(a.fileName, u"Untitled"_s);
             EXPECT_EQ(a.fileUrl, u""_s);
             EXPECT_EQ(a.fileType, AttachmentType::file);
             EXPECT_FALSE(a.fileSize || a.mimeType || a.uploadedBy || a.createdAt);
             EXPECT_EQ(keysOf(encode(a)), sortedKeys({u"id"_s, u"project_id"_s, u"file_name"_s, u"file_url"_s, u"file_type"_s}));
         }},
        {"text size", R"({"id":"ffffffff-0000-4000-8000-000000000001","project_id":"ffffffff-0000-4000-8000-000000000002","file_size":"1"})", true},
    });
    expectRoundTrip(ProjectAttachment{kA, kB, u"a"_s, u"u"_s, 5, AttachmentType::videoEmbed, u"video/mp4"_s, kA, day(2025, 1, 1)});

    ProjectAttachment file{.id = kA, .projectId = kB, .fileSize = 1000};
    file.fileType = AttachmentType::link;
    EXPECT_FALSE(file.sizeLabel());
    file.fileType = AttachmentType::file;
    ASSERT_TRUE(file.sizeLabel());
    EXPECT_TRUE(file.sizeLabel()->contains(u"1"_s));
    file.fileSize = 0;
    EXPECT_FALSE(file.sizeLabel());
    file.fileSize = -4;
    EXPECT_FALSE(file.sizeLabel());

    const QUuid upper = uuid("ABCDEF00-0000-4000-8000-000000000001");
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(1700000000999, QTimeZone::utc());
    EXPECT_EQ(projectAttachmentStoragePath(upper, u"Q3 plan (final).pdf"_s, at),
              u"project/abcdef00-0000-4000-8000-000000000001/1700000000999-Q3_plan__final_.pdf"_s);
    EXPECT_TRUE(projectAttachmentStoragePath(upper, u"Café menu.pdf"_s, at).endsWith(u"-Café_menu.pdf"_s));
    EXPECT_TRUE(projectAttachmentStoragePath(upper, u"@!*"_s, at).endsWith(u"-___"_s));

    EXPECT_EQ(keysOf(encode(ProjectAttachmentInsert{.projectId = kA, .fileName = u"a"_s, .fileUrl = u"u"_s})),
              sortedKeys({u"project_id"_s, u"file_name"_s, u"file_url"_s, u"file_type"_s}));

    runDecodeCases<ProjectDependency>({
        {"bare", R"({"id":"ffffffff-0000-4000-8000-000000000001","project_id":"ffffffff-0000-4000-8000-000000000002",
            "blocked_by_project_id":"ffffffff-0000-4000-8000-000000000003","created_by":null})", false},
        {"no blocker", R"({"id":"ffffffff-0000-4000-8000-000000000001","project_id":"ffffffff-0000-4000-8000-000000000002"})", true},
    });
    expectRoundTrip(ProjectDependency{kA, kB, kA, kB, day(2025, 1, 1)});
    EXPECT_EQ(keysOf(encode(ProjectDependencyInsert{kA, kB, std::nullopt})), sortedKeys({u"project_id"_s, u"blocked_by_project_id"_s}));

    struct Colour {
        const char* text;
        bool readable;
    };
    const std::vector<Colour> colours{{"FF0000", true},   {"#ff0000", true},   {"  #Ff0000\n", true}, {"#F00", false},
                                      {"##FF0000", false}, {"FF00000", false}, {"FF00G0", false},     {"", false}};
    for (const auto& c : colours) {
        SCOPED_TRACE(c.text);
        const auto rgb = ProjectLabel::rgbComponents(QString::fromUtf8(c.text));
        ASSERT_EQ(rgb.has_value(), c.readable);
        if (rgb) {
            EXPECT_EQ(*rgb, (std::array<double, 3>{1.0, 0.0, 0.0}));
        }
    }
    EXPECT_FALSE((ProjectLabel{kA, u"P"_s, u"#fff"_s} == ProjectLabel{kA, u"P"_s, u"#000"_s}));
}

TEST(ProjectTemplate, TemplatesAndSteps) {
    runDecodeCases<ProjectTemplate>({
        {"minimal", R"({"id":"ffffffff-0000-4000-8000-000000000001","workspace_id":"ffffffff-0000-4000-8000-000000000002","name":"Launch"})", false,
         [](const ProjectTemplate& t) {
             EXPECT_EQ(t.kind, TemplateKind::project);
             EXPECT_EQ(t.deadlineMode, TemplateDeadlineMode::none);
             EXPECT_FALSE(t.requiresBrief || t.isSample);
             EXPECT_EQ(encode(t), jsonObject(R"({"id":"FFFFFFFF-0000-4000-8000-000000000001","workspace_id":"FFFFFFFF-0000-4000-8000-000000000002",
                 "name":"Launch","deadline_mode":"none","kind":"project","requires_brief":false,"is_sample":false})"));
         }},
        {"modes", R"({"id":"ffffffff-0000-4000-8000-000000000001","workspace_id":"ffffffff-0000-4000-8000-000000000002","name":"Launch",
            "deadline_mode":"all_by_end","kind":"playbook"})", false,
         [](const ProjectTemplate& t) {
             EXPECT_EQ(t.deadlineMode, TemplateDeadlineMode::allByEnd);
             EXPECT_EQ(t.kind, TemplateKind::playbook);
         }},
        {"unknown modes", R"({"id":"ffffffff-0000-4000-8000-000000000001","workspace_id":"ffffffff-0000-4000-8000-000000000002","name":"Launch",
            "deadline_mode":"asap","kind":"recipe"})", false,
         [](const ProjectTemplate& t) {
             EXPECT_EQ(t.deadlineMode, TemplateDeadlineMode::none);
             EXPECT_EQ(t.kind, TemplateKind::project);
         }},
        {"number kind", R"({"id":"ffffffff-0000-4000-8000-000000000001","workspace_id":"ffffffff-0000-4000-8000-000000000002","name":"L","kind":1})", true},
    });
    runDecodeCases<TemplateTask>({
        {"defaults", R"({"id":"ffffffff-0000-4000-8000-000000000001","template_id":"ffffffff-0000-4000-8000-000000000002","title":"Kickoff"})", false,
         [](const TemplateTask& t) {
             EXPECT_EQ(t.priority, TaskPriority::medium);
             EXPECT_TRUE(t.defaultAssigneeIds.isEmpty() && t.checklist.isEmpty() && t.blockedBy.isEmpty());
             const QJsonObject json = encode(t);
             EXPECT_EQ(json.value("default_assignee_ids"_L1), QJsonValue(QJsonArray{}));
             EXPECT_EQ(json.value("assign_to_lead"_L1), QJsonValue(false));
             EXPECT_FALSE(json.contains("checklist"_L1) || json.contains("blocked_by"_L1));
         }},
        {"text position", R"({"id":"ffffffff-0000-4000-8000-000000000001","template_id":"ffffffff-0000-4000-8000-000000000002","title":"K",
            "position":"1"})", true},
    });
    TemplateTask step{.id = kA, .templateId = kB, .title = u"K"_s, .position = 1.5, .defaultAssigneeIds = {kA}, .aiAutoApprove = true};
    expectRoundTrip(step);
    TemplateTask withChecklist = step;
    withChecklist.checklist = {u"a"_s};
    EXPECT_FALSE(withChecklist == step);
    expectRoundTrip(ProjectTemplate{kA, kB, u"L"_s, u"d"_s, u"#fff"_s, kA, TemplateDeadlineMode::cascade, TemplateKind::playbook, true, kB, true});
}

TEST(PlaybookRun, RunsAndSummaries) {
    SequenceUuidSource ids({kB});
    const char* row = R"({"id":"ffffffff-0000-4000-8000-000000000001","project_id":"ffffffff-0000-4000-8000-000000000003","name":"Onboard"})";
    const PlaybookRun generated = PlaybookRun::fromJson(JsonIn(jsonObject(row)), ids);
    EXPECT_EQ(generated.workspaceId, kB);
    EXPECT_FALSE(generated.isPaused);
    EXPECT_NE(decode<PlaybookRun>(row).workspaceId, decode<PlaybookRun>(row).workspaceId);
    runDecodeCases<PlaybookRun>({
        {"keeps workspace", R"({"id":"ffffffff-0000-4000-8000-000000000001","workspace_id":"ffffffff-0000-4000-8000-000000000002",
            "project_id":"ffffffff-0000-4000-8000-000000000003","name":"Onboard"})", false,
         [](const PlaybookRun& r) {
             EXPECT_EQ(r.workspaceId, kB);
             EXPECT_FALSE(encode(r).contains("template_id"_L1));
             expectRoundTrip(r);
         }},
        {"no name", R"({"id":"ffffffff-0000-4000-8000-000000000001","project_id":"ffffffff-0000-4000-8000-000000000003"})", true},
    });
    runDecodeCases<PlaybookRunSummary>({
        {"minimal", R"({"id":"ffffffff-0000-4000-8000-000000000001","project_id":"ffffffff-0000-4000-8000-000000000003","name":"Onboard"})", false,
         [](const PlaybookRunSummary& s) {
             EXPECT_EQ(s.projectName, u"Inbox"_s);
             EXPECT_EQ(s.totalSteps + s.doneSteps + s.aiQueued + s.aiRunning + s.aiFailed, 0);
             EXPECT_FALSE(s.isPaused || s.templateId || s.dismissedAt || s.startedBy || s.createdAt);
         }},
        {"empty project name", R"({"id":"ffffffff-0000-4000-8000-000000000001","project_id":"ffffffff-0000-4000-8000-000000000003","name":"O",
            "project_name":""})", false, [](const PlaybookRunSummary& s) { EXPECT_EQ(s.projectName, u""_s); }},
        {"fractional counter", R"({"id":"ffffffff-0000-4000-8000-000000000001","project_id":"ffffffff-0000-4000-8000-000000000003","name":"O",
            "total_steps":2.5})", true},
        {"text counter", R"({"id":"ffffffff-0000-4000-8000-000000000001","project_id":"ffffffff-0000-4000-8000-000000000003","name":"O",
            "total_steps":"2"})", true},
    });
    PlaybookRunSummary s{kA, kB, kA, u"P"_s, u"O"_s, true, day(2025, 1, 1), kB, day(2025, 1, 2), 5, 2, 1, 1, 0};
    expectRoundTrip(s);
    PlaybookRunSummary failed = s;
    failed.aiFailed = 1;
    EXPECT_FALSE(failed == s);
}
