#include "foundation/notification_center.h"

#include <QCoreApplication>
#include <QThread>
#include <QUuid>
#include <gtest/gtest.h>

using namespace velmora;

namespace {

TEST(NotificationCenter, DeliversToObserversOfTheNameWithObjectAndUserInfo) {
    NotificationCenter center;
    QObject context;
    std::vector<Notification> tasks;
    std::vector<QString> everything;
    center.observe(notifications::velmoraTaskChanged, &context, [&](const Notification& n) { tasks.push_back(n); });
    auto allToken = center.observe(QString(), &context, [&](const Notification& n) { everything.push_back(n.name); });

    const QUuid id = QUuid::createUuid();
    center.post(notifications::velmoraTaskChanged, QVariant::fromValue(id));
    center.post(notifications::velmoraLinksChanged);
    center.post(notifications::velmoraFocusEnded, QVariant(), {{QStringLiteral("seconds"), 90}});

    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0].object.value<QUuid>(), id);
    EXPECT_TRUE(tasks[0].userInfo.isEmpty());
    EXPECT_EQ(everything, (std::vector<QString>{notifications::velmoraTaskChanged, notifications::velmoraLinksChanged,
                                                notifications::velmoraFocusEnded}));

    center.removeObserver(allToken);
    center.post(notifications::velmoraLinksChanged);
    EXPECT_EQ(everything.size(), 3u);
}

TEST(NotificationCenter, ObserverEndsWithItsContext) {
    NotificationCenter center;
    int calls = 0;
    {
        QObject context;
        center.observe(notifications::velmoraLinksChanged, &context, [&](const Notification&) { ++calls; });
        center.post(notifications::velmoraLinksChanged);
    }
    center.post(notifications::velmoraLinksChanged);
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenter, PostFromAnotherThreadIsDeliveredOnTheMainThread) {
    auto& center = NotificationCenter::defaultCenter();
    QObject context;
    QThread* deliveredOn = nullptr;
    QVariant object;
    center.observe(notifications::velmoraGoToSection, &context, [&](const Notification& n) {
        deliveredOn = QThread::currentThread();
        object = n.object;
    });
    auto* worker = QThread::create([&] { center.post(notifications::velmoraGoToSection, QStringLiteral("settings")); });
    worker->start();
    worker->wait();
    delete worker;
    EXPECT_EQ(deliveredOn, nullptr);  // not inside the worker's post
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(object, QStringLiteral("settings"));
}

}  // namespace
