#pragma once
// Puts the current workspace's tasks and projects into the system search index, incrementally:
// it remembers a fingerprint of every item it sent and sends again only new or changed items,
// deletes items that are gone, and starts over when the workspace changes or the user signs out.
// Calls run one at a time, in the order they were made. Nothing is kept on disk, so the first
// call after launch clears the index and sends everything.
#include "models/project.h"
#include "models/task_item.h"
#include "platform/search_index.h"

#include <QHash>
#include <QLocale>
#include <QObject>
#include <QTimeZone>
#include <optional>
#include <qcoro/qcorotask.h>

namespace velmora {

class SpotlightIndex : public QObject {
    Q_OBJECT
public:
    explicit SpotlightIndex(SearchIndexSink& sink, QObject* parent = nullptr);

    // The one index of the app, over the local index file.
    static SpotlightIndex& shared();

    // Never fails: a refused delete is ignored, a refused batch is logged.
    QCoro::Task<void> index(QList<TaskItem> tasks, QList<Project> projects, QUuid workspaceId);
    QCoro::Task<void> clear();

    static SearchableItem taskItem(const TaskItem& task, const std::optional<QString>& projectName,
                                   const QString& identifier, const QLocale& locale, const QTimeZone& zone);
    static SearchableItem projectItem(const Project& project, const QString& identifier);
    // "due " and the deadline as an abbreviated date in the locale and time zone; none without one.
    static std::optional<QString> dueText(const TaskItem& task, const QLocale& locale, const QTimeZone& zone);

    // Hashes of what decides whether an item is sent again (seeded per process).
    static size_t taskFingerprint(const TaskItem& task);
    static size_t projectFingerprint(const Project& project);

    const QHash<QString, size_t>& fingerprints() const { return fingerprints_; }
    std::optional<QUuid> indexedWorkspace() const { return indexedWorkspace_; }

    // The user's locale and time zone by default.
    void setLocale(const QLocale& locale) { locale_ = locale; }
    void setTimeZone(const QTimeZone& zone) { zone_ = zone; }

signals:
    void turnFreed();

private:
    QCoro::Task<void> acquire();
    void release();
    QCoro::Task<void> clearHeld();

    SearchIndexSink& sink_;
    QHash<QString, size_t> fingerprints_;
    std::optional<QUuid> indexedWorkspace_;
    bool busy_ = false;
    QLocale locale_;
    QTimeZone zone_ = QTimeZone::systemTimeZone();
};

}  // namespace velmora
