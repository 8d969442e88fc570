// Template drafts as request bodies, and the template repository's requests, above all the
// exact sequence of a save of steps.
#include <gtest/gtest.h>

#include "models/model_test_support.h"
#include "repositories/repository_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const QUuid tmpl = QUuid::fromString(u"{77777777-0000-4000-8000-000000000007}"_s);
const QUuid space = QUuid::fromString(u"{22222222-0000-4000-8000-000000000002}"_s);
const QUuid ann = QUuid::fromString(u"{aaaaaaaa-0000-4000-8000-00000000000a}"_s);
const QUuid bob = QUuid::fromString(u"{bbbbbbbb-0000-4000-8000-00000000000b}"_s);

QUuid step(int n) { return QUuid::fromString(u"{00000000-0000-4000-8000-0000000000%1}"_s.arg(n, 2, 10, QLatin1Char('0'))); }

TemplateTaskDraft draftStep(const QUuid& id, const QString& title = u"Step"_s) {
    TemplateTaskDraft d;
    d.id = id;
    d.title = title;
    return d;
}

TEST(TemplateDrafts, InsertsLeaveOptionalsOutAndPatchesSendNull) {
    TemplateTaskDraft bare = draftStep(step(1), u"Plan"_s);
    TemplateTaskDraft full = draftStep(step(2), u"Build"_s);
    full.description = u"All of it"_s;
    full.estimatedMinutes = 90;
    full.deadlineOffsetDays = 5;
    full.startOffsetDays = 1;
    full.durationDays = 3;
    full.defaultAssigneeIds = {ann, bob};
    full.assignToLead = true;

    EXPECT_EQ(test::encode(TemplateTaskInsert{tmpl, bare, 0}),
              test::jsonObject(R"({"template_id": "77777777-0000-4000-8000-000000000007", "title": "Plan", "priority": "medium",
                                   "default_assignee_ids": [], "assign_to_lead": false, "ai_auto_approve": false,
                                   "position": 0, "needs_review": false})"));
    EXPECT_EQ(test::encode(TemplateTaskPatch{bare, 4}),
              test::jsonObject(R"({"title": "Plan", "description": null, "priority": "medium", "position": 4,
                                   "estimated_minutes": null, "deadline_offset_days": null, "start_offset_days": null,
                                   "duration_days": null, "default_assignee_ids": [], "default_assignee_id": null,
                                   "assign_to_lead": false, "ai_auto_approve": false, "needs_review": false})"));
    const QJsonObject inserted = test::encode(TemplateTaskInsert{tmpl, full, 2});
    EXPECT_EQ(inserted.value(u"default_assignee_ids"_s), (QJsonArray{uuidUpper(ann), uuidUpper(bob)}));
    EXPECT_EQ(inserted.value(u"default_assignee_id"_s).toString(), uuidUpper(ann));
    EXPECT_EQ(test::keysOf(inserted).size(), 14);
    EXPECT_EQ(test::encode(TemplateTaskPatch{full, 2}).value(u"default_assignee_id"_s).toString(), uuidUpper(ann));

    TemplateDraft settings{.name = u"Launch"_s, .deadlineMode = TemplateDeadlineMode::cascade, .kind = TemplateKind::playbook};
    EXPECT_EQ(test::encode(TemplateInsert{space, settings, std::nullopt}),
              test::jsonObject(R"({"workspace_id": "22222222-0000-4000-8000-000000000002", "name": "Launch",
                                   "deadline_mode": "cascade", "kind": "playbook", "requires_brief": false})"));
    EXPECT_EQ(test::encode(TemplatePatch{settings}),
              test::jsonObject(R"({"name": "Launch", "description": null, "color": null, "area_id": null,
                                   "deadline_mode": "cascade", "requires_brief": false})"));

    const TemplateTaskDraft fresh = TemplateTaskDraft::makeNew();
    EXPECT_FALSE(fresh.id.isNull());
    EXPECT_NE(TemplateTaskDraft::makeNew().id, fresh.id);
    EXPECT_TRUE(fresh.title.isEmpty());
    EXPECT_EQ(fresh.priority, TaskPriority::medium);
    EXPECT_FALSE(fresh.description || fresh.estimatedMinutes || fresh.deadlineOffsetDays || fresh.startOffsetDays ||
                 fresh.durationDays || fresh.assignToLead || fresh.aiAutoApprove);
    EXPECT_TRUE(fresh.defaultAssigneeIds.isEmpty() && fresh.checklist.isEmpty() && fresh.blockedBy.isEmpty());
}

struct TemplateTest : test::RepositoryHarness {
    TemplateRepositoring& templates() { return *bundle.templates; }
    QJsonObject body(qsizetype i) const { return test::bodyOf(requests()[i]).toObject(); }
    static QByteArray ids(const QList<QUuid>& list) { return test::idRows(list); }
    static QByteArray stepRow(const QUuid& id) {
        return R"({"id": ")" + uuidUpper(id).toUtf8() + R"(", "template_id": "77777777-0000-4000-8000-000000000007", "title": "S"})";
    }
};

TEST_F(TemplateTest, LoadingATemplateReadsItsStepsThenTheirListsOnce) {
    const QString t = uuidUpper(tmpl);
    reply(R"({"id": "77777777-0000-4000-8000-000000000007", "workspace_id": "22222222-0000-4000-8000-000000000002", "name": "L"})");
    reply("[]");
    EXPECT_TRUE(test::finish(templates().fetchTemplate(tmpl)).tasks.isEmpty());
    EXPECT_EQ(lines(), (QStringList{u"GET project_templates?select=*&id=eq."_s + t,
                                    u"GET template_tasks?select=*&template_id=eq."_s + t + u"&order=position.asc.nullslast"_s}));

    rc.transport->clear();
    reply(R"({"id": "77777777-0000-4000-8000-000000000007", "workspace_id": "22222222-0000-4000-8000-000000000002", "name": "L"})");
    reply("[" + stepRow(step(1)) + "," + stepRow(step(2)) + "]");
    reply(R"([{"template_task_id": "00000000-0000-4000-8000-000000000002", "title": "b"},
              {"template_task_id": "00000000-0000-4000-8000-000000000002", "title": "a"},
              {"template_task_id": "99999999-0000-4000-8000-000000000009", "title": "stray"}])");
    reply(R"([{"template_task_id": "00000000-0000-4000-8000-000000000002",
               "blocked_by_template_task_id": "00000000-0000-4000-8000-000000000001"}])");
    const TemplateWithTasks loaded = test::finish(templates().fetchTemplate(tmpl));
    ASSERT_EQ(loaded.tasks.size(), 2);
    EXPECT_TRUE(loaded.tasks[0].checklist.isEmpty());
    EXPECT_EQ(loaded.tasks[1].checklist, (QList<QString>{u"b"_s, u"a"_s}));
    EXPECT_EQ(loaded.tasks[1].blockedBy, QList<QUuid>{step(1)});
    const QString stepIds = u"in.("_s + uuidUpper(step(1)) + u',' + uuidUpper(step(2)) + u')';
    EXPECT_EQ(lines().mid(2), (QStringList{u"GET template_checklist_items?select=template_task_id,title,sort_order&template_task_id="_s +
                                               stepIds + u"&order=sort_order.asc.nullslast"_s,
                                           u"GET template_task_dependencies?select=template_task_id,blocked_by_template_task_id&template_task_id="_s +
                                               stepIds}));
}

TEST_F(TemplateTest, AListThatDoesNotReadFailsTheLoadInsteadOfComingBackEmpty) {
    for (const int failing : {2, 3}) {
        SCOPED_TRACE(failing);
        rc.transport->clear();
        reply(R"({"id": "77777777-0000-4000-8000-000000000007", "workspace_id": "22222222-0000-4000-8000-000000000002", "name": "L"})");
        reply("[" + stepRow(step(1)) + "]");
        if (failing == 2) {
            reply(R"([{"template_task_id": "00000000-0000-4000-8000-000000000001"}])");  // no title
        } else {
            reply("[]");
            refuse();
        }
        EXPECT_NE(test::failureOf(templates().fetchTemplate(tmpl)).kind(), AppError::Kind::cancelled);
        EXPECT_EQ(requests().size(), failing + 1);
    }
}

TEST_F(TemplateTest, ReviewStepsGoAfterTheEditorsAndAreCountedPerTemplate) {
    reply("[]");
    test::finish(templates().addReviewTask(u"From the sheet"_s, std::nullopt, TaskPriority::low, std::nullopt, tmpl));
    reply(R"([{"position": 2}])");
    test::finish(templates().addReviewTask(u"Second"_s, u"Notes"_s, TaskPriority::high, 20, tmpl));
    EXPECT_EQ(lines(), (QStringList{u"GET template_tasks?select=position&template_id=eq."_s + uuidUpper(tmpl) +
                                        u"&order=position.desc.nullslast&limit=1"_s,
                                    u"POST template_tasks"_s,
                                    u"GET template_tasks?select=position&template_id=eq."_s + uuidUpper(tmpl) +
                                        u"&order=position.desc.nullslast&limit=1"_s,
                                    u"POST template_tasks"_s}));
    EXPECT_EQ(body(1), test::jsonObject(R"({"template_id": "77777777-0000-4000-8000-000000000007", "title": "From the sheet",
                                            "description": null, "priority": "low", "estimated_minutes": null,
                                            "position": 1000, "needs_review": true})"));
    EXPECT_EQ(body(3).value(u"position"_s).toInteger(), 1002);
    EXPECT_EQ(body(3).value(u"estimated_minutes"_s).toInteger(), 20);

    rc.transport->clear();
    EXPECT_TRUE(test::finish(templates().reviewCounts({})).isEmpty());
    EXPECT_TRUE(requests().isEmpty());
    reply(R"([{"template_id": "77777777-0000-4000-8000-000000000007"}, {"template_id": "77777777-0000-4000-8000-000000000007"},
              {"template_id": "77777777-0000-4000-8000-000000000007"}])");
    const auto counts = test::finish(templates().reviewCounts({tmpl, space}));
    EXPECT_EQ(counts, (QHash<QUuid, qint64>{{tmpl, 3}}));
    EXPECT_EQ(lines(), QStringList{u"GET template_tasks?select=template_id&template_id=in.("_s + uuidUpper(tmpl) + u',' +
                                   uuidUpper(space) + u")&needs_review=eq.true"_s});
}

TEST_F(TemplateTest, SettingsAndTheSampleTemplate) {
    const QByteArray row = R"({"id": "77777777-0000-4000-8000-000000000007", "workspace_id": "22222222-0000-4000-8000-000000000002", "name": "L"})";
    reply(row);
    reply(row);
    test::finish(templates().createTemplate(TemplateDraft{.name = u"L"_s}, space, ann));
    test::finish(templates().updateTemplate(TemplateDraft{.name = u"L"_s}, tmpl));
    test::finish(templates().listPlaybooks(space));
    test::finish(templates().deleteTemplate(tmpl));
    reply("null");
    EXPECT_FALSE(test::finish(templates().createSampleTemplate(space)).has_value());
    reply(R"("77777777-0000-4000-8000-000000000007")");
    EXPECT_EQ(test::finish(templates().createSampleTemplate(space)), tmpl);
    const QString t = uuidUpper(tmpl);
    EXPECT_EQ(lines(), (QStringList{u"POST project_templates"_s, u"PATCH project_templates?id=eq."_s + t,
                                    u"GET project_templates?select=*&workspace_id=eq."_s + uuidUpper(space) +
                                        u"&kind=eq.playbook&order=name.asc.nullslast"_s,
                                    u"DELETE project_templates?id=eq."_s + t, u"POST rpc/create_sample_template"_s,
                                    u"POST rpc/create_sample_template"_s}));
    EXPECT_EQ(body(0).value(u"created_by"_s).toString(), uuidUpper(ann));
    EXPECT_FALSE(body(1).contains(u"kind"_s));
    EXPECT_EQ(body(4), test::jsonObject(R"({"p_workspace_id": "22222222-0000-4000-8000-000000000002"})"));
}

// ---- saving steps -------------------------------------------------------------------------

TEST_F(TemplateTest, SavingNothingRemovesWhatIsThereAndNothingElse) {
    reply(ids({step(3), step(1), step(2)}));
    test::finish(templates().saveTasks({}, tmpl));
    EXPECT_EQ(lines(), (QStringList{u"GET template_tasks?select=id&template_id=eq."_s + uuidUpper(tmpl),
                                    u"DELETE template_tasks?id=in.("_s + uuidUpper(step(1)) + u',' + uuidUpper(step(2)) +
                                        u',' + uuidUpper(step(3)) + u')'}));
    rc.transport->clear();
    test::finish(templates().saveTasks({}, tmpl));
    EXPECT_EQ(requests().size(), 1);
}

TEST_F(TemplateTest, SavingTheLoadedStepsPatchesThemThenRebuildsTheirChecklists) {
    reply(ids({step(1), step(2), step(3)}));
    QList<TemplateTaskDraft> drafts;
    for (int n = 1; n <= 3; ++n) {
        TemplateTaskDraft d = draftStep(step(n));
        d.checklist = {u"one"_s, u"two"_s};
        drafts.append(d);
    }
    test::finish(templates().saveTasks(drafts, tmpl));
    QStringList expected{u"GET template_tasks?select=id&template_id=eq."_s + uuidUpper(tmpl)};
    for (int n = 1; n <= 3; ++n) expected.append(u"PATCH template_tasks?id=eq."_s + uuidUpper(step(n)));
    const QString saved = u"in.("_s + uuidUpper(step(1)) + u',' + uuidUpper(step(2)) + u',' + uuidUpper(step(3)) + u')';
    expected.append(u"DELETE template_task_dependencies?template_task_id="_s + saved);
    expected.append(u"DELETE template_checklist_items?template_task_id="_s + saved);
    for (int i = 0; i < 6; ++i) expected.append(u"POST template_checklist_items"_s);
    EXPECT_EQ(lines(), expected);
    for (int n = 0; n < 3; ++n) EXPECT_EQ(body(1 + n).value(u"position"_s).toInteger(), n);
    EXPECT_EQ(body(6), test::jsonObject(R"({"template_task_id": "00000000-0000-4000-8000-000000000001", "title": "one",
                                            "sort_order": 0})"));
    EXPECT_EQ(requests()[6].header("Prefer"), "return=minimal");
}

TEST_F(TemplateTest, BlockersAreTranslatedToRowIdsAndOnlyRealOnesWritten) {
    const QUuid rowA = QUuid::fromString(u"{a0000000-0000-4000-8000-0000000000a0}"_s);
    const QUuid rowB = QUuid::fromString(u"{b0000000-0000-4000-8000-0000000000b0}"_s);
    reply(ids({step(1), step(9)}));  // step 9 goes away in this save
    TemplateTaskDraft kept = draftStep(step(1));
    kept.blockedBy = {step(9), step(1)};  // a removed step and itself: no links
    TemplateTaskDraft newA = draftStep(step(20));
    newA.checklist = {u"first"_s, u""_s, u"third"_s};
    TemplateTaskDraft newB = draftStep(step(21));
    newB.blockedBy = {step(20), step(1), step(20)};
    reply("[]");  // the delete of step 9
    reply("[]");  // the patch of step 1
    reply(stepRow(rowA));
    reply(stepRow(rowB));
    test::finish(templates().saveTasks({kept, newA, newB}, tmpl));

    const QString saved = u"in.("_s + uuidUpper(step(1)) + u',' + uuidUpper(rowA) + u',' + uuidUpper(rowB) + u')';
    EXPECT_EQ(lines(), (QStringList{u"GET template_tasks?select=id&template_id=eq."_s + uuidUpper(tmpl),
                                    u"DELETE template_tasks?id=in.("_s + uuidUpper(step(9)) + u')',
                                    u"PATCH template_tasks?id=eq."_s + uuidUpper(step(1)), u"POST template_tasks"_s,
                                    u"POST template_tasks"_s,
                                    u"DELETE template_task_dependencies?template_task_id="_s + saved,
                                    u"DELETE template_checklist_items?template_task_id="_s + saved,
                                    u"POST template_checklist_items"_s, u"POST template_checklist_items"_s,
                                    u"POST template_task_dependencies"_s, u"POST template_task_dependencies"_s}));
    EXPECT_EQ(body(3).value(u"position"_s).toInteger(), 1);
    EXPECT_FALSE(body(3).value(u"needs_review"_s).toBool(true));
    EXPECT_EQ(requests()[3].header("Accept"), "application/vnd.pgrst.object+json");
    EXPECT_EQ(body(7).value(u"sort_order"_s).toInteger(), 0);
    EXPECT_EQ(body(8).value(u"sort_order"_s).toInteger(), 2);
    EXPECT_EQ(body(8).value(u"template_task_id"_s).toString(), uuidUpper(rowA));
    EXPECT_EQ(body(9), (QJsonObject{{u"template_task_id"_s, uuidUpper(rowB)}, {u"blocked_by_template_task_id"_s, uuidUpper(rowA)}}));
    EXPECT_EQ(body(10), (QJsonObject{{u"template_task_id"_s, uuidUpper(rowB)}, {u"blocked_by_template_task_id"_s, uuidUpper(step(1))}}));
}

TEST_F(TemplateTest, ASaveStopsAtTheFirstRefusal) {
    reply(ids({step(1)}));
    TemplateTaskDraft d = draftStep(step(1));
    d.checklist = {u"one"_s, u"two"_s};
    TemplateTaskDraft other = draftStep(step(2));
    other.blockedBy = {step(1)};
    reply("[]");  // patch
    reply(stepRow(step(5)));  // insert of the second
    reply("[]");
    reply("[]");
    reply("[]");  // first checklist row
    refuse();     // second
    test::failureOf(templates().saveTasks({d, other}, tmpl));
    EXPECT_EQ(requests().size(), 7);
    EXPECT_FALSE(lines().contains(u"POST template_task_dependencies"_s));
}

}  // namespace
}  // namespace velmora
