// Templates against the local backend: a save of steps and its reload, review marks, the sample
// template, and the kinds kept apart.
#include <gtest/gtest.h>

#include "repositories_live/live_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

struct TemplateLive : test::LiveRepositories {
    TemplateRepositoring& templates() { return *owner.repos.templates; }

    static TemplateTaskDraft fromStep(const TemplateTask& step) {
        TemplateTaskDraft d;
        d.id = step.id;
        d.title = step.title;
        d.description = step.description;
        d.priority = step.priority;
        d.defaultAssigneeIds = step.defaultAssigneeIds;
        d.checklist = step.checklist;
        d.blockedBy = step.blockedBy;
        return d;
    }
};

TEST_F(TemplateLive, StepsSaveAndLoadBackWithTheirChecklistsAndLinks) {
    const ProjectTemplate made = test::finish(templates().createTemplate(
        TemplateDraft{.name = u"Launch"_s, .deadlineMode = TemplateDeadlineMode::cascade}, QUuid(workspace), owner.id()));
    EXPECT_EQ(made.kind, TemplateKind::project);
    EXPECT_EQ(made.createdBy, owner.id());

    TemplateTaskDraft plan = TemplateTaskDraft::makeNew();
    plan.title = u"Plan"_s;
    plan.checklist = {u"Goal"_s, u""_s, u"Owner"_s};
    plan.defaultAssigneeIds = {owner.id()};
    TemplateTaskDraft build = TemplateTaskDraft::makeNew();
    build.title = u"Build"_s;
    build.blockedBy = {plan.id, build.id, QUuid::createUuid()};
    test::finish(templates().saveTasks({plan, build}, made.id));

    TemplateWithTasks loaded = test::finish(templates().fetchTemplate(made.id));
    ASSERT_EQ(loaded.tasks.size(), 2);
    const TemplateTask& savedPlan = loaded.tasks[0];
    EXPECT_EQ(savedPlan.title, u"Plan"_s);
    EXPECT_NE(savedPlan.id, plan.id);  // new steps get the backend's ids
    EXPECT_EQ(savedPlan.checklist, (QList<QString>{u"Goal"_s, u"Owner"_s}));
    EXPECT_EQ(savedPlan.defaultAssigneeIds, QList<QUuid>{owner.id()});
    EXPECT_EQ(loaded.tasks[1].blockedBy, QList<QUuid>{savedPlan.id});

    // A review step lands after the others and is counted until the editor saves.
    test::finish(templates().addReviewTask(u"From a task"_s, std::nullopt, TaskPriority::low, 30, made.id));
    EXPECT_EQ(test::finish(templates().reviewCounts({made.id})).value(made.id), 1);
    loaded = test::finish(templates().fetchTemplate(made.id));
    ASSERT_EQ(loaded.tasks.size(), 3);
    EXPECT_EQ(loaded.tasks[2].position, 1001.0);

    // Dropping the first step drops the link to it; the review step moves to place 1.
    QList<TemplateTaskDraft> drafts{fromStep(loaded.tasks[1]), fromStep(loaded.tasks[2])};
    test::finish(templates().saveTasks(drafts, made.id));
    loaded = test::finish(templates().fetchTemplate(made.id));
    ASSERT_EQ(loaded.tasks.size(), 2);
    EXPECT_TRUE(loaded.tasks[0].blockedBy.isEmpty());
    EXPECT_EQ(loaded.tasks[1].title, u"From a task"_s);
    EXPECT_EQ(loaded.tasks[1].position, 1.0);
    EXPECT_TRUE(test::finish(templates().reviewCounts({made.id})).isEmpty());

    const ProjectTemplate renamed = test::finish(templates().updateTemplate(TemplateDraft{.name = u"Launch v2"_s,
                                                                                         .kind = TemplateKind::playbook},
                                                                            made.id));
    EXPECT_EQ(renamed.name, u"Launch v2"_s);
    EXPECT_EQ(renamed.kind, TemplateKind::project);
    EXPECT_EQ(test::finish(templates().listProjectTemplates(QUuid(workspace))).size(), 1);
    EXPECT_TRUE(test::finish(templates().listPlaybooks(QUuid(workspace))).isEmpty());

    test::finish(templates().deleteTemplate(made.id));
    EXPECT_EQ(test::failureOf(templates().fetchTemplate(made.id)).kind(), AppError::Kind::server);
}

TEST_F(TemplateLive, AWorkspaceGetsOneSampleTemplate) {
    const std::optional<QUuid> sample = test::finish(templates().createSampleTemplate(QUuid(workspace)));
    ASSERT_TRUE(sample.has_value());
    EXPECT_FALSE(test::finish(templates().createSampleTemplate(QUuid(workspace))).has_value());
    const TemplateWithTasks loaded = test::finish(templates().fetchTemplate(*sample));
    EXPECT_TRUE(loaded.template_.isSample);
    ASSERT_GE(loaded.tasks.size(), 2);
    bool hasChecklist = false, hasLink = false;
    for (const TemplateTask& step : loaded.tasks) {
        hasChecklist = hasChecklist || !step.checklist.isEmpty();
        hasLink = hasLink || !step.blockedBy.isEmpty();
    }
    EXPECT_TRUE(hasChecklist);
    EXPECT_TRUE(hasLink);

    const test::Person outsider = test::Person::signUp();
    test::failureOf(outsider.repos.templates->createSampleTemplate(QUuid(workspace)));
    test::failureOf(outsider.repos.templates->fetchTemplate(*sample));
}

}  // namespace
}  // namespace velmora
