#pragma once
// What the app shares with its widgets program through the shared container: the day snapshot
// ("widget-snapshot.json"). Only the parts the shell reads so far: the day's blocks, the quick
// capture target and the workspace list; the widgets bridge replaces this with the full record.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"

namespace velmora {

struct WidgetSnapshot {
    struct Block {
        std::optional<QUuid> taskId;
        QDateTime start;
        QDateTime end;

        static Block fromJson(const JsonIn& in);
        void toJson(JsonOut& out) const;
        friend bool operator==(const Block&, const Block&) = default;
    };
    // The project quick capture files new tasks into.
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
    bool signedIn = false;
    QList<Block> blocks;
    std::optional<CaptureTarget> capture;
    QList<WorkspaceRef> workspaces;

    static WidgetSnapshot fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const WidgetSnapshot&, const WidgetSnapshot&) = default;

    // The first block, in order, that starts at or before the moment and ends after it.
    std::optional<Block> currentBlock(const QDateTime& at) const;

    static inline const QString fileName = QStringLiteral("widget-snapshot.json");
    // The snapshot file in the shared container; none when it is missing or does not decode.
    static std::optional<WidgetSnapshot> readShared();
};

}  // namespace velmora
