#include "app/spotlight_index.h"
#include "foundation/uuid_text.h"
#include "platform/testing/recording_search_index.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

namespace velmora {
namespace {

using testing::RecordingSearchIndex;

QUuid uuid(int n) { return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'))); }

TaskItem task(int n, int project = 100) {
    TaskItem t;
    t.id = uuid(n);
    t.projectId = uuid(project);
    t.title = QStringLiteral("Task %1").arg(n);
    t.createdAt = QDateTime(QDate(2025, 1, 2), QTime(8, 0), Qt::UTC);
    t.updatedAt = QDateTime(QDate(2025, 1, 3), QTime(8, 0), Qt::UTC);
    return t;
}

Project project(int n, const QString& name) {
    Project p;
    p.id = uuid(n);
    p.workspaceId = uuid(900);
    p.name = name;
    return p;
}

QString taskId(int n) { return QStringLiteral("velmora://task/") + uuidUpper(uuid(n)); }
QString projectId(int n) { return QStringLiteral("velmora://section/") + uuidUpper(uuid(n)); }

struct Fixture {
    RecordingSearchIndex sink;
    SpotlightIndex index{sink};
    Fixture() {
        index.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        index.setTimeZone(QTimeZone::utc());
    }
    void run(const QList<TaskItem>& tasks, const QList<Project>& projects, const QUuid& workspace = uuid(900)) {
        sink.calls.clear();
        QCoro::waitFor(index.index(tasks, projects, workspace));
    }
    // The calls as short text: "deleteAll", "delete:<ids>", "index:<ids>".
    QStringList calls() const {
        QStringList out;
        for (const auto& call : sink.calls) {
            if (std::holds_alternative<RecordingSearchIndex::DeleteAllCall>(call)) out << QStringLiteral("deleteAll");
            else if (auto* d = std::get_if<RecordingSearchIndex::DeleteCall>(&call)) out << QStringLiteral("delete:") + d->identifiers.join(u',');
            else {
                QStringList ids;
                for (const auto& item : std::get<RecordingSearchIndex::IndexCall>(call).items) ids << item.uniqueIdentifier;
                out << QStringLiteral("index:") + ids.join(u',');
            }
        }
        return out;
    }
};

TEST(SpotlightIndex, SendsOnlyWhatChangedAndForgetsWhatIsGone) {
    Fixture f;
    const QList<Project> projects{project(100, QStringLiteral("Launch"))};
    const TaskItem one = task(1), two = task(2);
    f.run({one, two}, projects);
    EXPECT_EQ(f.calls(), (QStringList{QStringLiteral("deleteAll"),
                                      QStringLiteral("index:") + QStringList{taskId(1), taskId(2), projectId(100)}.join(u',')}));

    struct Step {
        const char* name;
        std::function<void(TaskItem&)> change;
        QStringList calls;
    };
    const std::vector<Step> steps{
        {"same lists again", [](TaskItem&) {}, {}},
        {"title", [](TaskItem& t) { t.title = QStringLiteral("Renamed"); }, {QStringLiteral("index:") + taskId(1)}},
        {"status", [](TaskItem& t) { t.status = TaskStatus::done; }, {QStringLiteral("index:") + taskId(1)}},
        {"deadline", [](TaskItem& t) { t.deadline = QDateTime(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC); }, {QStringLiteral("index:") + taskId(1)}},
        {"priority only", [](TaskItem& t) { t.priority = TaskPriority::high; }, {}},
        {"description only", [](TaskItem& t) { t.description = QStringLiteral("more"); }, {}},
    };
    TaskItem changing = one;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(changing);
        f.run({changing, two}, projects);
        EXPECT_EQ(f.calls(), step.calls);
    }

    f.run({changing}, projects);
    EXPECT_EQ(f.calls(), QStringList{QStringLiteral("delete:") + taskId(2)});
    EXPECT_FALSE(f.index.fingerprints().contains(taskId(2)));

    f.run({}, {});  // empty lists, same workspace: everything earlier goes, nothing is sent
    EXPECT_EQ(f.calls().size(), 1);
    EXPECT_TRUE(f.calls()[0].startsWith(QStringLiteral("delete:")));
    EXPECT_TRUE(f.index.fingerprints().isEmpty());
    EXPECT_TRUE(f.sink.held.isEmpty());
}

TEST(SpotlightIndex, AnotherWorkspaceOrAClearStartsOver) {
    Fixture f;
    f.run({task(1)}, {});
    f.run({task(1)}, {}, uuid(901));
    EXPECT_EQ(f.calls(), (QStringList{QStringLiteral("deleteAll"), QStringLiteral("index:") + taskId(1)}));
    EXPECT_EQ(f.index.indexedWorkspace(), uuid(901));

    QCoro::waitFor(f.index.clear());
    EXPECT_FALSE(f.index.indexedWorkspace().has_value());
    EXPECT_TRUE(f.index.fingerprints().isEmpty());
    f.run({task(1)}, {}, uuid(901));
    EXPECT_EQ(f.calls(), (QStringList{QStringLiteral("deleteAll"), QStringLiteral("index:") + taskId(1)}));
}

TEST(SpotlightIndex, ARefusedBatchIsNotRetriedUntilTheItemChanges) {
    Fixture f;
    f.sink.refuseIndex = true;
    f.run({task(1)}, {});
    f.sink.refuseIndex = false;
    f.run({task(1)}, {});
    EXPECT_TRUE(f.calls().isEmpty());
}

TEST(SpotlightIndex, CallsRunOneAtATimeInOrder) {
    Fixture f;
    auto first = f.index.index({task(1)}, {}, uuid(900));
    auto second = f.index.index({task(2)}, {}, uuid(900));
    QCoro::waitFor(std::move(first));
    QCoro::waitFor(std::move(second));
    EXPECT_EQ(f.calls(), (QStringList{QStringLiteral("deleteAll"), QStringLiteral("index:") + taskId(1), QStringLiteral("delete:") + taskId(1),
                                      QStringLiteral("index:") + taskId(2)}));
}

TEST(SpotlightIndex, ItemsCarryTheirAttributes) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QTimeZone zone = QTimeZone::utc();
    struct Case {
        const char* name;
        std::function<void(TaskItem&)> change;
        std::optional<QString> projectName;
        QString description;
        double ranking;
    };
    const std::vector<Case> cases{
        {"project and due", [](TaskItem& t) { t.deadline = QDateTime(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC); },
         QStringLiteral("Launch"), QStringLiteral("Launch · due Mar 1, 2025"), 1.0},
        {"due only", [](TaskItem& t) { t.deadline = QDateTime(QDate(2025, 12, 24), QTime(9, 0), Qt::UTC); }, std::nullopt,
         QStringLiteral("due Dec 24, 2025"), 1.0},
        {"neither, done", [](TaskItem& t) { t.status = TaskStatus::done; }, std::nullopt, QString(), 0.1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaskItem t = task(1);
        t.priority = TaskPriority::high;
        c.change(t);
        const SearchableItem item = SpotlightIndex::taskItem(t, c.projectName, taskId(1), us, zone);
        EXPECT_EQ(item.domainIdentifier, QStringLiteral("tasks"));
        EXPECT_EQ(item.title, t.title);
        EXPECT_EQ(item.contentDescription, c.description);
        EXPECT_EQ(item.keywords, (QStringList{QStringLiteral("high"), QString(rawValue(t.status))}));
        EXPECT_EQ(item.rankingHint, c.ranking);
        EXPECT_EQ(item.dueDate, t.deadline);
        EXPECT_EQ(item.contentCreationDate, t.createdAt);
    }
    Project bare = project(100, QStringLiteral("Launch"));
    EXPECT_EQ(SpotlightIndex::projectItem(bare, projectId(100)).contentDescription, std::nullopt);
    bare.description = QStringLiteral("The spring launch");
    const SearchableItem p = SpotlightIndex::projectItem(bare, projectId(100));
    EXPECT_EQ(p.contentDescription, QStringLiteral("The spring launch"));
    EXPECT_EQ(p.keywords, QStringList{QStringLiteral("project")});
    EXPECT_EQ(p.domainIdentifier, QStringLiteral("projects"));
}

}  // namespace
}  // namespace velmora
