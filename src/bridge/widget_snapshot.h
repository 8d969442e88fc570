#pragma once
// The user's day as the widgets show it: one self-contained document that the app builds after
// each refresh of its today store and writes whole into "widget-snapshot.json" in the shared
// folder, and that the widgets, the Shortcuts intents and the Services-menu capture read back.
// The file form: camelCase keys, whole-second UTC dates ("2025-03-04T09:30:00Z"; a fraction or
// any other form makes the whole document unreadable), upper-case UUIDs, absent optionals left
// out, arrays in the order built.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"

namespace velmora {

struct WidgetSnapshot {
    struct Block {
        QUuid id;  // the calendar block
        QUuid taskId;
        QString title;
        QDateTime start;
        QDateTime end;  // exclusive
        bool isDone = false;
        QString priority;  // "high", "medium" or "low"

        // Start at or before `at` and `at` before the end; an empty block contains nothing.
        bool contains(const QDateTime& at) const;

        static Block fromJson(const JsonIn& in);
        void toJson(JsonOut& out) const;
        friend bool operator==(const Block&, const Block&) = default;
    };
    struct Item {
        QUuid id;  // the task
        QString title;
        QString priority;
        bool isDone = false;
        std::optional<QDateTime> deadline;
        std::optional<QString> projectName;

        // Open, with a deadline strictly before now.
        bool isOverdue(const QDateTime& now) const;
        bool isOverdue() const;

        static Item fromJson(const JsonIn& in);
        void toJson(JsonOut& out) const;
        friend bool operator==(const Item&, const Item&) = default;
    };
    struct Call {
        QString id;  // text: a connected calendar's ids are not UUIDs
        QString title;
        QDateTime start;
        std::optional<QUrl> joinUrl;

        // The join link when it is a web page (http or https): links come from other people's
        // events, so anything else is treated as no link at all.
        std::optional<QUrl> webJoinUrl() const;

        static Call fromJson(const JsonIn& in);
        void toJson(JsonOut& out) const;
        friend bool operator==(const Call&, const Call&) = default;
    };
    struct Focus {
        QString taskTitle;
        QDateTime endsAt;
        bool isPaused = false;

        static Focus fromJson(const JsonIn& in);
        void toJson(JsonOut& out) const;
        friend bool operator==(const Focus&, const Focus&) = default;
    };
    // Where a capture from outside the app files a new task.
    struct CaptureTarget {
        QUuid workspaceId;
        QUuid projectId;
        QString projectName;

        static CaptureTarget fromJson(const JsonIn& in);
        void toJson(JsonOut& out) const;
        friend bool operator==(const CaptureTarget&, const CaptureTarget&) = default;
    };
    struct WorkspaceRef {
        QUuid id;
        QString name;

        static WorkspaceRef fromJson(const JsonIn& in);
        void toJson(JsonOut& out) const;
        friend bool operator==(const WorkspaceRef&, const WorkspaceRef&) = default;
    };

    QDateTime generatedAt;
    bool isSignedIn = false;
    std::optional<QString> workspaceName;
    QList<Block> blocks;
    QList<Item> items;
    std::optional<Call> nextCall;
    std::optional<Focus> focus;
    qint64 unscheduledCount = 0;
    qint64 inboxCount = 0;
    qint64 doneToday = 0;
    qint64 plannedToday = 0;
    std::optional<CaptureTarget> capture;
    QList<WorkspaceRef> workspaces;

    // The signed-out snapshot made at `at`.
    static WidgetSnapshot signedOut(const QDateTime& at);

    // The first block, in order, that contains the moment.
    std::optional<Block> currentBlock(const QDateTime& at) const;
    // The earliest block starting strictly after the moment; the first in order of equal starts.
    std::optional<Block> nextBlock(const QDateTime& at) const;
    std::optional<Item> firstOpenItem() const;
    // Open items whose task has no block, done blocks included, in order.
    QList<Item> waitingItems() const;
    // More than 30 minutes old at `now` (a snapshot dated later is not stale).
    bool isStale(const QDateTime& now) const;
    bool isStale() const;

    // The sample day shown where no real snapshot exists (previews, an unreadable file).
    static WidgetSnapshot placeholder();

    static WidgetSnapshot fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const WidgetSnapshot&, const WidgetSnapshot&) = default;
};

}  // namespace velmora
