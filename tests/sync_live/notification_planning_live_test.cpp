// Planning an assigned task from the bell against the local backend, with a scheduling engine of
// the test's own: the plan facts it reads, the planned block it writes and the outcomes.
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <stdexcept>

#include "backend/app_error.h"
#include "foundation/uuid_source.h"
#include "foundation/uuid_text.h"
#include "repositories/repositories.h"
#include "repositories_live/live_test_support.h"
#include "support/async_runner.h"
#include "support/local_backend.h"
#include "support/qt_printers.h"
#include "sync/notification_planning.h"
#include "sync_live/sync_live_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;
using Outcome = NotificationPlanning::Outcome;

// Proposes what it was given, or fails; notes what it was asked.
struct TestProposer final : ScheduleProposing {
    QList<ScheduleProposal> proposals;
    bool fails = false;
    QList<ScheduleIntent> intents;
    QList<QUuid> workspaces;
    QCoro::Task<QList<ScheduleProposal>> propose(ScheduleIntent intent, QUuid, QUuid workspaceId, QDateTime) override {
        intents.append(intent);
        workspaces.append(workspaceId);
        if (fails) throw AppError::network(std::make_exception_ptr(std::runtime_error("down")));
        QList<ScheduleProposal> answer = proposals;
        co_return answer;
    }
};

struct PlanningLive : test::OwnerFixture {
    std::shared_ptr<TestProposer> proposer = std::make_shared<TestProposer>();
    QList<QSet<QUuid>> askedFor;
    std::unique_ptr<NotificationPlanning> planning;
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QDateTime now = QDateTime(QDate::currentDate(), QTime(8, 0), zone);

    void SetUp() override {
        OwnerFixture::SetUp();
        if (IsSkipped()) return;
        planning = std::make_unique<NotificationPlanning>(repos.notifications, repos.calendar, [this](const QSet<QUuid>& ids) {
            askedFor.append(ids);
            return proposer;
        });
    }

    QUuid task(const QString& title) {
        const QJsonValue rows = test::rest(owner.user.accessToken, "POST", u"/rest/v1/tasks"_s,
                                           QJsonObject{{u"project_id"_s, uuidLower(project)}, {u"title"_s, title}});
        return QUuid(rows.toArray().first().toObject().value(u"id"_s).toString());
    }
    NotificationFeed::Item item(NotificationFeed::Kind kind, std::optional<QUuid> taskId) {
        NotificationFeed::Item made;
        made.notification.id = QUuid::createUuid();
        made.notification.userId = owner.id();
        made.notification.type = u"task_assigned"_s;
        made.notification.title = u"Assigned"_s;
        made.notification.taskId = taskId;
        made.kind = kind;
        return made;
    }
    QJsonArray blocksOf(const QUuid& taskId) {
        return test::rest(owner.user.accessToken, "GET", u"/rest/v1/calendar_blocks?task_id=eq."_s + uuidLower(taskId)).toArray();
    }
    ScheduleProposal at(const QUuid& taskId, QTime start) {
        return ScheduleProposal{.taskId = taskId, .title = u"T"_s, .start = QDateTime(now.date(), start, zone),
                                .end = QDateTime(now.date(), start, zone).addSecs(1800), .minutes = 30};
    }
};

TEST_F(PlanningLive, LoadsThePlanFactsOfAssignmentsOnly) {
    test::finish(planning->load(owner.id(), {item(NotificationFeed::Kind::comment, task(u"Commented"_s)),
                                             item(NotificationFeed::Kind::assigned, std::nullopt)}));
    EXPECT_EQ(transport->sent, 0) << "nothing assigned with a task: no request";
    EXPECT_TRUE(planning->plans().isEmpty());

    const QUuid assigned = task(u"Assigned"_s);
    test::finish(planning->load(owner.id(), {item(NotificationFeed::Kind::assigned, assigned)}));
    ASSERT_TRUE(planning->plans().contains(assigned));
    EXPECT_EQ(planning->plans()[assigned].workspaceId, QUuid(workspace));
    EXPECT_EQ(planning->plans()[assigned].status, u"todo"_s);
    EXPECT_FALSE(planning->plans()[assigned].next);

    // A failed read keeps what the bell showed.
    const auto facts = planning->plans();
    auto offline = test::clientAs(u"http://127.0.0.1:9"_s, u"anon"_s, owner.user.accessToken, std::make_shared<NetworkTransport>());
    NotificationPlanning failing(Repositories::on(*offline).notifications, repos.calendar, {});
    test::finish(failing.load(owner.id(), {item(NotificationFeed::Kind::assigned, assigned)}));
    EXPECT_TRUE(failing.plans().isEmpty());
}

TEST_F(PlanningLive, BooksTheFirstProposalForTheTaskAsAPlannedBlock) {
    const QUuid taskId = task(u"Write the brief"_s);
    const QUuid other = task(u"Something else"_s);
    const NotificationFeed::Item assigned = item(NotificationFeed::Kind::assigned, taskId);

    // Nothing to plan: no facts yet, or no task; planningId never set.
    EXPECT_EQ(test::finish(planning->plan(assigned, owner.id(), now, zone)), Outcome::notPlanned());
    EXPECT_EQ(test::finish(planning->plan(item(NotificationFeed::Kind::assigned, std::nullopt), owner.id(), now, zone)),
              Outcome::notPlanned());
    EXPECT_TRUE(askedFor.isEmpty());

    test::finish(planning->load(owner.id(), {assigned}));
    ASSERT_TRUE(planning->plans().contains(taskId));

    // The engine finds time for other tasks only, then fails.
    proposer->proposals = {at(other, QTime(9, 0))};
    EXPECT_EQ(test::finish(planning->plan(assigned, owner.id(), now, zone)), Outcome::notPlanned());
    EXPECT_FALSE(planning->planningId());
    proposer->fails = true;
    EXPECT_EQ(test::finish(planning->plan(assigned, owner.id(), now, zone)), Outcome::failed());
    EXPECT_FALSE(planning->planningId());
    EXPECT_TRUE(blocksOf(taskId).isEmpty());
    EXPECT_EQ(askedFor.last(), QSet<QUuid>{taskId});
    EXPECT_EQ(proposer->intents.last(), ScheduleIntent{});
    EXPECT_EQ(proposer->workspaces.last(), QUuid(workspace));

    // Planned; a second click while the first is on its way books nothing more.
    proposer->fails = false;
    proposer->proposals = {at(other, QTime(9, 0)), at(taskId, QTime(9, 30)), at(taskId, QTime(11, 0))};
    const QUuid blockId = QUuid::createUuid();
    {
        SequenceUuidSource ids({blockId});
        ScopedUuidSource scopedIds(ids);
        QList<std::optional<QUuid>> seen;
        const QMetaObject::Connection watch = QObject::connect(planning.get(), &NotificationPlanning::planningIdChanged,
                                                               [&] { seen.append(planning->planningId()); });
        auto first = planning->plan(assigned, owner.id(), now, zone);
        EXPECT_EQ(planning->planningId(), taskId);
        EXPECT_EQ(test::finish(planning->plan(assigned, owner.id(), now, zone)), Outcome::notPlanned());
        EXPECT_EQ(test::finish(std::move(first)), Outcome::planned(u"Planned for today at 9:30"_s));
        EXPECT_EQ(seen, (QList<std::optional<QUuid>>{taskId, std::nullopt}));
        QObject::disconnect(watch);
    }

    const QJsonArray blocks = blocksOf(taskId);
    ASSERT_EQ(blocks.size(), 1);
    const QJsonObject block = blocks.first().toObject();
    EXPECT_EQ(QUuid(block.value(u"id"_s).toString()), blockId);
    EXPECT_EQ(block.value(u"source"_s).toString(), u"planned"_s);
    EXPECT_EQ(QUuid(block.value(u"user_id"_s).toString()), owner.id());
    EXPECT_EQ(QDateTime::fromString(block.value(u"start_time"_s).toString(), Qt::ISODate), QDateTime(now.date(), QTime(9, 30), zone));
    EXPECT_EQ(planning->plans()[taskId].next, QDateTime(now.date(), QTime(9, 30), zone));

    // Three days ahead reads as the weekday.
    proposer->proposals = {at(taskId, QTime(14, 0))};
    proposer->proposals.first().start = proposer->proposals.first().start.addDays(3);
    proposer->proposals.first().end = proposer->proposals.first().end.addDays(3);
    const QDateTime aheadStart = proposer->proposals.first().start;
    const Outcome ahead = test::finish(planning->plan(assigned, owner.id(), now, zone));
    ASSERT_EQ(ahead.kind, Outcome::Case::planned);
    EXPECT_EQ(ahead.text, u"Planned for "_s + NotificationFeed::whenText(aheadStart, now, zone));
    EXPECT_TRUE(ahead.text.endsWith(u" at 14:00"_s)) << ahead.text.toStdString();
}

}  // namespace
}  // namespace velmora
