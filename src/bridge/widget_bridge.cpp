#include "bridge/widget_bridge.h"

#include <exception>

#include <QFile>
#include <QLockFile>

#include "backend/session_storage.h"
#include "bridge/app_group.h"
#include "foundation/enum_table.h"
#include "foundation/files.h"
#include "foundation/internet_date.h"
#include "foundation/logging.h"

namespace velmora {
using namespace Qt::StringLiterals;

VELMORA_LOGGING_CATEGORY(lcBridge, "bridge")

WidgetBridge::Credentials WidgetBridge::Credentials::fromJson(const JsonIn& in) {
    return {
        .supabaseURL = in.required<QString>("supabaseURL"_L1),
        .anonKey = in.required<QString>("anonKey"_L1),
        .accessToken = in.required<QString>("accessToken"_L1),
        .expiresAt = in.required<InternetDate>("expiresAt"_L1).instant,
        .userId = in.required<QUuid>("userId"_L1),
    };
}

void WidgetBridge::Credentials::toJson(JsonOut& out) const {
    out.write("supabaseURL"_L1, supabaseURL);
    out.write("anonKey"_L1, anonKey);
    out.write("accessToken"_L1, accessToken);
    out.write("expiresAt"_L1, InternetDate{expiresAt});
    out.write("userId"_L1, userId);
}

WidgetBridge::WidgetBridge(SessionStorage& storage) : storage_(storage) {}

WidgetBridge& WidgetBridge::shared() {
    static KeychainSessionStorage keychain;
    static WidgetBridge bridge(keychain);
    return bridge;
}

QCoro::Task<void> WidgetBridge::write(Credentials credentials) {
    try {
        co_await storage_.save(credentialsKey, encodeJsonBytes(credentials));
    } catch (const std::exception& error) {
        // The credentials themselves are never logged.
        qCWarning(lcBridge) << "could not store the widget credentials:" << error.what();
    }
}

QCoro::Task<void> WidgetBridge::clearCredentials() {
    try {
        co_await storage_.remove(credentialsKey);
    } catch (...) {
    }
}

QCoro::Task<std::optional<WidgetBridge::Credentials>> WidgetBridge::readCredentials() {
    try {
        const std::optional<QByteArray> stored = co_await storage_.load(credentialsKey);
        if (!stored) co_return std::nullopt;
        co_return decodeJsonBytes<Credentials>(*stored);
    } catch (...) {
        co_return std::nullopt;
    }
}

namespace {

template <class T>
std::optional<T> readShared(const QString& path) {
    try {
        const std::optional<QByteArray> bytes = readFileIfExists(path);
        if (!bytes) return std::nullopt;
        return decodeJsonBytes<T>(*bytes);
    } catch (...) {
        return std::nullopt;
    }
}

template <class T>
void writeShared(AppGroup::File file, const T& value) {
    const std::optional<QString> path = AppGroup::url(file);
    if (!path) return;
    try {
        writeFileAtomically(*path, encodeJsonBytes(value));
    } catch (...) {
        qCCritical(lcBridge).noquote() << "could not write" << AppGroup::fileName(file);
    }
}

// Held across the queue's read-modify-write and its drain, in both programs.
class PendingLock {
public:
    explicit PendingLock(const QString& pendingPath) : lock_(pendingPath + u".lock"_s) {
        lock_.setStaleLockTime(10000);
        locked_ = lock_.tryLock(5000);
        if (!locked_) qCWarning(lcBridge) << "could not lock the widget queue, going on without";
    }
    ~PendingLock() {
        if (locked_) lock_.unlock();
    }
    PendingLock(const PendingLock&) = delete;
    PendingLock& operator=(const PendingLock&) = delete;

private:
    QLockFile lock_;
    bool locked_ = false;
};

}  // namespace

WidgetBridge::PendingAction WidgetBridge::PendingAction::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .kind = in.required<Kind>("kind"_L1),
        .taskId = in.required<QUuid>("taskId"_L1),
        .at = in.required<InternetDate>("at"_L1).instant,
        .wasWritten = in.required<bool>("wasWritten"_L1),
    };
}

void WidgetBridge::PendingAction::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("kind"_L1, kind);
    out.write("taskId"_L1, taskId);
    out.write("at"_L1, InternetDate{at});
    out.write("wasWritten"_L1, wasWritten);
}

std::optional<WidgetSnapshot> WidgetBridge::readSnapshot() {
    const std::optional<QString> path = AppGroup::url(AppGroup::File::snapshot);
    return path ? readShared<WidgetSnapshot>(*path) : std::nullopt;
}

void WidgetBridge::write(const WidgetSnapshot& snapshot) { writeShared(AppGroup::File::snapshot, snapshot); }

QList<WidgetBridge::PendingAction> WidgetBridge::pendingActions() {
    const std::optional<QString> path = AppGroup::url(AppGroup::File::pending);
    return path ? readShared<QList<PendingAction>>(*path).value_or(QList<PendingAction>()) : QList<PendingAction>();
}

void WidgetBridge::enqueue(const PendingAction& action) {
    const std::optional<QString> path = AppGroup::url(AppGroup::File::pending);
    if (!path) return;
    const PendingLock lock(*path);
    // An unreadable queue is replaced: its actions are lost either way, and the new one is not.
    QList<PendingAction> queue = readShared<QList<PendingAction>>(*path).value_or(QList<PendingAction>());
    queue.removeIf([&action](const PendingAction& queued) { return queued.taskId == action.taskId; });
    queue.append(action);
    writeShared(AppGroup::File::pending, queue);
}

QList<WidgetBridge::PendingAction> WidgetBridge::drainPendingActions(const std::function<void()>& whileTaken) {
    const std::optional<QString> path = AppGroup::url(AppGroup::File::pending);
    if (!path) return {};
    const PendingLock lock(*path);
    const QString taken = *path + u".draining"_s;
    QList<PendingAction> actions;
    // A drain that died between taking the file and removing it never applied its actions.
    if (QFile::exists(taken)) {
        if (const auto left = readShared<QList<PendingAction>>(taken)) actions += *left;
        QFile::remove(taken);
    }
    if (!QFile::rename(*path, taken)) return actions;
    if (whileTaken) whileTaken();
    const std::optional<QList<PendingAction>> queue = readShared<QList<PendingAction>>(taken);
    if (!queue || queue->isEmpty()) {
        // Not ours to throw away: the next toggle the widgets record replaces it.
        if (!QFile::rename(taken, *path)) QFile::remove(taken);
        return actions;
    }
    QFile::remove(taken);
    return actions + *queue;
}

}  // namespace velmora
