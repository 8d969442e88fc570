#pragma once
// What repository tests check besides requests, shared by the recording-transport and the
// local-backend tests: the task-changed posts, the AppError an operation throws, readable texts.
#include <QList>
#include <QObject>
#include <QUuid>

#include <gtest/gtest.h>

#include <ostream>

#include "backend/app_error.h"
#include "foundation/notification_center.h"
#include "support/async_runner.h"
#include "support/qt_printers.h"

namespace velmora::test {

// Every velmoraTaskChanged post while it lives, in order.
struct TaskChangedPosts {
    QObject context;
    QList<QUuid> ids;
    TaskChangedPosts() {
        NotificationCenter::defaultCenter().observe(notifications::velmoraTaskChanged, &context,
                                                    [this](const Notification& n) { ids.append(n.object.toUuid()); });
    }
};

// The AppError a task throws; a test failure when it throws anything else or nothing.
template <class T>
AppError failureOf(QCoro::Task<T>&& task) {
    try {
        finish(std::move(task));
    } catch (const AppError& error) {
        return error;
    } catch (...) {
        ADD_FAILURE() << "threw something other than AppError";
        return AppError::unknown(std::current_exception());
    }
    ADD_FAILURE() << "did not fail";
    return AppError::server(QString());
}

}  // namespace velmora::test
