#include "app/neighbours/widget_snapshot.h"

#include <QDir>

#include "foundation/files.h"

namespace velmora {
using namespace Qt::StringLiterals;

WidgetSnapshot::Block WidgetSnapshot::Block::fromJson(const JsonIn& in) {
    return {.taskId = in.optional<QUuid>("taskId"_L1),
            .start = in.required<QDateTime>("start"_L1),
            .end = in.required<QDateTime>("end"_L1)};
}

void WidgetSnapshot::Block::toJson(JsonOut& out) const {
    out.writeIfPresent("taskId"_L1, taskId);
    out.write("start"_L1, start);
    out.write("end"_L1, end);
}

WidgetSnapshot::CaptureTarget WidgetSnapshot::CaptureTarget::fromJson(const JsonIn& in) {
    return {.workspaceId = in.required<QUuid>("workspaceId"_L1),
            .projectId = in.required<QUuid>("projectId"_L1),
            .projectName = in.required<QString>("projectName"_L1)};
}

void WidgetSnapshot::CaptureTarget::toJson(JsonOut& out) const {
    out.write("workspaceId"_L1, workspaceId);
    out.write("projectId"_L1, projectId);
    out.write("projectName"_L1, projectName);
}

WidgetSnapshot::WorkspaceRef WidgetSnapshot::WorkspaceRef::fromJson(const JsonIn& in) {
    return {.id = in.required<QUuid>("id"_L1), .name = in.required<QString>("name"_L1)};
}

void WidgetSnapshot::WorkspaceRef::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("name"_L1, name);
}

WidgetSnapshot WidgetSnapshot::fromJson(const JsonIn& in) {
    return {.generatedAt = in.defaulted<QDateTime>("generatedAt"_L1, QDateTime()),
            .signedIn = in.defaulted<bool>("signedIn"_L1, false),
            .blocks = in.defaulted<QList<Block>>("blocks"_L1, {}),
            .capture = in.optional<CaptureTarget>("capture"_L1),
            .workspaces = in.defaulted<QList<WorkspaceRef>>("workspaces"_L1, {})};
}

void WidgetSnapshot::toJson(JsonOut& out) const {
    if (generatedAt.isValid()) out.write("generatedAt"_L1, generatedAt);
    out.write("signedIn"_L1, signedIn);
    out.write("blocks"_L1, blocks);
    out.writeIfPresent("capture"_L1, capture);
    out.write("workspaces"_L1, workspaces);
}

std::optional<WidgetSnapshot::Block> WidgetSnapshot::currentBlock(const QDateTime& at) const {
    for (const Block& block : blocks) {
        if (block.start <= at && block.end > at) return block;
    }
    return std::nullopt;
}

std::optional<WidgetSnapshot> WidgetSnapshot::readShared() {
    try {
        const QString container = AppPaths::appGroupContainer();
        if (container.isEmpty()) return std::nullopt;
        const auto bytes = readFileIfExists(QDir(container).filePath(fileName));
        if (!bytes) return std::nullopt;
        return decodeJsonBytes<WidgetSnapshot>(*bytes);
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace velmora
