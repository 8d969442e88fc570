#include "app/spotlight_index.h"

#include "bridge/deep_link.h"
#include "foundation/hashing.h"
#include "foundation/logging.h"
#include "foundation/uuid_text.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>
#include <qcoro/qcorosignal.h>

namespace velmora {

namespace {
VELMORA_LOGGING_CATEGORY(lcSpotlight, "spotlight")

const QString kTasksDomain = QStringLiteral("tasks");
const QString kProjectsDomain = QStringLiteral("projects");
const QString kGenericContent = QStringLiteral("public.content");

QDateTime distantFuture() { return QDateTime(QDate(4001, 1, 1), QTime(0, 0), Qt::UTC); }

// The locale's long date without the weekday and with short month names ("Mar 1, 2025").
QString abbreviatedDateFormat(const QLocale& locale) {
    QString format = locale.dateFormat(QLocale::LongFormat);
    static const QRegularExpression weekday(QStringLiteral("d{3,4}[,.]?\\s*"));
    format.remove(weekday);
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return format.trimmed();
}
}  // namespace

SpotlightIndex::SpotlightIndex(SearchIndexSink& sink, QObject* parent) : QObject(parent), sink_(sink) {}

SpotlightIndex& SpotlightIndex::shared() {
    static LocalSearchIndexFile* file = new LocalSearchIndexFile();
    static SpotlightIndex* instance = new SpotlightIndex(*file, QCoreApplication::instance());
    return *instance;
}

size_t SpotlightIndex::taskFingerprint(const TaskItem& task) {
    return Hasher(QHashSeed::globalSeed()).add(task.title).add(task.status).add(task.deadline).result();
}

size_t SpotlightIndex::projectFingerprint(const Project& project) {
    return Hasher(QHashSeed::globalSeed()).add(project.name).add(project.status).add(std::optional<QDateTime>()).result();
}

std::optional<QString> SpotlightIndex::dueText(const TaskItem& task, const QLocale& locale, const QTimeZone& zone) {
    if (!task.deadline) return std::nullopt;
    const QDate day = task.deadline->toTimeZone(zone).date();
    return QStringLiteral("due ") + locale.toString(day, abbreviatedDateFormat(locale));
}

SearchableItem SpotlightIndex::taskItem(const TaskItem& task, const std::optional<QString>& projectName,
                                        const QString& identifier, const QLocale& locale, const QTimeZone& zone) {
    QStringList description;
    if (projectName) description.append(*projectName);
    if (const auto due = dueText(task, locale, zone)) description.append(*due);
    SearchableItem item;
    item.uniqueIdentifier = identifier;
    item.domainIdentifier = kTasksDomain;
    item.contentType = kGenericContent;
    item.title = task.title;
    item.contentDescription = description.join(QStringLiteral(" · "));
    item.keywords = {QString(rawValue(task.priority)), QString(rawValue(task.status))};
    item.contentCreationDate = task.createdAt;
    item.contentModificationDate = task.updatedAt;
    item.dueDate = task.deadline;
    item.rankingHint = task.status == TaskStatus::done ? 0.1 : 1.0;
    item.expirationDate = distantFuture();
    return item;
}

SearchableItem SpotlightIndex::projectItem(const Project& project, const QString& identifier) {
    SearchableItem item;
    item.uniqueIdentifier = identifier;
    item.domainIdentifier = kProjectsDomain;
    item.contentType = kGenericContent;
    item.title = project.name;
    item.contentDescription = project.description;
    item.keywords = {QStringLiteral("project")};
    item.expirationDate = distantFuture();
    return item;
}

QCoro::Task<void> SpotlightIndex::acquire() {
    while (busy_) co_await qCoro(this, &SpotlightIndex::turnFreed);
    busy_ = true;
}

void SpotlightIndex::release() {
    busy_ = false;
    emit turnFreed();
}

namespace {
struct Turn {
    std::function<void()> release;
    ~Turn() { release(); }
};
}  // namespace

QCoro::Task<void> SpotlightIndex::clear() {
    co_await acquire();
    Turn turn{[this] { release(); }};
    co_await clearHeld();
}

QCoro::Task<void> SpotlightIndex::clearHeld() {
    fingerprints_.clear();
    indexedWorkspace_.reset();
    try {
        co_await sink_.deleteAllItems();
    } catch (...) {
        // A refused delete leaves items behind until the next clear; nothing to tell anyone.
    }
}

QCoro::Task<void> SpotlightIndex::index(QList<TaskItem> tasks, QList<Project> projects, QUuid workspaceId) {
    co_await acquire();
    Turn turn{[this] { release(); }};

    if (indexedWorkspace_ != workspaceId) {
        co_await clearHeld();
        indexedWorkspace_ = workspaceId;
    }
    QHash<QUuid, QString> projectNames;
    for (const Project& project : projects)
        if (!projectNames.contains(project.id)) projectNames.insert(project.id, project.name);

    QList<SearchableItem> toSend;
    QSet<QString> seen;
    for (const TaskItem& task : tasks) {
        const QString identifier = DeepLink::task(task.id).urlText();
        seen.insert(identifier);
        const size_t fingerprint = taskFingerprint(task);
        if (const auto it = fingerprints_.constFind(identifier); it != fingerprints_.cend() && *it == fingerprint) continue;
        fingerprints_.insert(identifier, fingerprint);
        const auto name = projectNames.constFind(task.projectId);
        toSend.append(taskItem(task, name != projectNames.cend() ? std::optional<QString>(*name) : std::nullopt, identifier,
                               locale_, zone_));
    }
    for (const Project& project : projects) {
        const QString identifier = DeepLink::forSection(uuidUpper(project.id)).urlText();
        seen.insert(identifier);
        const size_t fingerprint = projectFingerprint(project);
        if (const auto it = fingerprints_.constFind(identifier); it != fingerprints_.cend() && *it == fingerprint) continue;
        fingerprints_.insert(identifier, fingerprint);
        toSend.append(projectItem(project, identifier));
    }

    QStringList gone;
    for (auto it = fingerprints_.cbegin(); it != fingerprints_.cend(); ++it)
        if (!seen.contains(it.key())) gone.append(it.key());
    if (!gone.isEmpty()) {
        for (const QString& identifier : gone) fingerprints_.remove(identifier);
        try {
            co_await sink_.deleteItems(gone);
        } catch (...) {
        }
    }
    if (toSend.isEmpty()) co_return;
    const qsizetype count = toSend.size();
    try {
        co_await sink_.indexItems(std::move(toSend));
        qCDebug(lcSpotlight, "indexed %lld items", static_cast<long long>(count));
    } catch (...) {
        qCInfo(lcSpotlight) << "spotlight refused the batch";
    }
}

}  // namespace velmora
