#include "repositories/repository_support.h"

#include <atomic>

#include "backend/supabase_client.h"
#include "foundation/notification_center.h"
#include "stores/local_writes.h"

namespace velmora {

QList<FilterValue> uuidFilterValues(const QList<QUuid>& ids) {
    QList<FilterValue> values;
    values.reserve(ids.size());
    for (const QUuid& id : ids) values.append(FilterValue(id));
    return values;
}

QList<FilterValue> stringFilterValues(const QList<QString>& texts) {
    QList<FilterValue> values;
    values.reserve(texts.size());
    for (const QString& text : texts) values.append(FilterValue(text));
    return values;
}

void postTaskChanged(const QUuid& taskId) {
    NotificationCenter::defaultCenter().post(notifications::velmoraTaskChanged, QVariant::fromValue(taskId));
}

void countLocalWrite() { LocalWrites::shared().countChange(); }

QCoro::Task<void> deleteRows(const SupabaseClient& client, QString table, QString column, QUuid id) {
    co_await client.from(table).delete_().eq(column, id).returning(PostgrestBuilder::Returning::representation).execute();
}

namespace {
std::atomic<int> backgroundRunning{0};

QCoro::Task<void> dropFailure(QCoro::Task<void> task) {
    struct Running {
        Running() { ++backgroundRunning; }
        ~Running() { --backgroundRunning; }
    } running;
    try {
        co_await std::move(task);
    } catch (...) {
    }
}
}  // namespace

void runInBackground(QCoro::Task<void>&& task) { dropFailure(std::move(task)); }

int backgroundTasksRunning() { return backgroundRunning.load(); }

}  // namespace velmora
