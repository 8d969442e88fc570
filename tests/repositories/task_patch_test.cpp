// The one partial update of a task: exactly which keys it writes, and when two are equal.
#include <QTimeZone>

#include <gtest/gtest.h>

#include "models/model_test_support.h"
#include "repositories/task_patch.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

QJsonObject encoded(const TaskPatch& patch) { return test::encode(patch); }

TEST(TaskPatch, WritesExactlyTheFieldsThatAreSet) {
    const QTimeZone twoAhead(2 * 3600);
    const QUuid project = QUuid::fromString(u"{0f000000-0000-4000-8000-0000000000ab}"_s);
    TaskTemplateBaseline baseline;
    baseline.title = u"Draft"_s;
    struct Case {
        const char* name;
        std::function<void(TaskPatch&)> build;
        const char* json;
    };
    const std::vector<Case> cases = {
        {"nothing set", [](TaskPatch&) {}, "{}"},
        {"description cleared", [](TaskPatch& p) { p.description = PatchField<QString>::clear(); },
         R"({"description": null})"},
        {"description emptied stays a string", [](TaskPatch& p) { p.description = PatchField<QString>::set(u""_s); },
         R"({"description": ""})"},
        {"start date cleared", [](TaskPatch& p) { p.startDate = PatchField<QDateTime>::clear(); }, R"({"start_date": null})"},
        {"start date is the UTC day: 00:30 on the 9th two hours ahead is the 8th",
         [&](TaskPatch& p) { p.startDate = PatchField<QDateTime>::set(QDateTime(QDate(2025, 3, 9), QTime(0, 30), twoAhead)); },
         R"({"start_date": "2025-03-08"})"},
        {"deadline keeps its milliseconds",
         [](TaskPatch& p) {
             p.deadline = PatchField<QDateTime>::set(QDateTime(QDate(2025, 3, 1), QTime(9, 30, 0, 250), Qt::UTC));
         },
         R"({"deadline": "2025-03-01T09:30:00.250Z"})"},
        {"status and title only", [](TaskPatch& p) { p.status = TaskStatus::done; p.title = u"Ship it"_s; },
         R"({"status": "done", "title": "Ship it"})"},
        {"every kind of value",
         [&](TaskPatch& p) {
             p.priority = TaskPriority::high;
             p.estimatedMinutes = PatchField<qint64>::set(45);
             p.projectId = project;
             p.parkedAt = PatchField<QDateTime>::clear();
             p.descriptionRich = PatchField<JSONValue>::set(decodeJson<JSONValue>(test::jsonValue(R"({"type":"doc"})")));
             p.templateBaseline = baseline;
         },
         R"({"priority": "high", "estimated_minutes": 45, "project_id": "0F000000-0000-4000-8000-0000000000AB",
             "parked_at": null, "description_rich": {"type": "doc"},
             "template_baseline": {"title": "Draft", "description": null, "priority": "medium", "assignee_ids": [],
                                   "deadline": null, "checklist": []}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaskPatch patch;
        c.build(patch);
        EXPECT_EQ(encoded(patch), test::jsonObject(c.json));
    }
}

TEST(TaskPatch, AbsentClearedAndSetAreThreeDifferentPatches) {
    TaskPatch absent;
    TaskPatch cleared;
    cleared.parkedAt = PatchField<QDateTime>::clear();
    EXPECT_FALSE(absent == cleared);

    // A rich note set to JSON null writes what a cleared one writes, yet means something else.
    TaskPatch nullNote;
    nullNote.descriptionRich = PatchField<JSONValue>::set(JSONValue());
    TaskPatch clearedNote;
    clearedNote.descriptionRich = PatchField<JSONValue>::clear();
    EXPECT_EQ(encoded(nullNote), encoded(clearedNote));
    EXPECT_FALSE(nullNote == clearedNote);

    // Instants compare as instants, whatever zone they were written in.
    TaskPatch utc;
    utc.deadline = PatchField<QDateTime>::set(QDateTime(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC));
    TaskPatch ahead;
    ahead.deadline = PatchField<QDateTime>::set(QDateTime(QDate(2025, 3, 1), QTime(12, 0), QTimeZone(7200)));
    EXPECT_TRUE(utc == ahead);
}

}  // namespace
}  // namespace velmora
