#pragma once
// Named, coloured groups of projects inside a workspace, and the body that creates one.
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"

namespace velmora {

enum class AreaVisibility { public_, private_ };

template <>
struct EnumTable<AreaVisibility> {
    static constexpr std::array values{EnumCase{AreaVisibility::public_, "public"}, EnumCase{AreaVisibility::private_, "private"}};
    static constexpr AreaVisibility fallback = AreaVisibility::public_;
};

struct ProjectArea {
    QUuid id;
    QUuid workspaceId;
    QString name;
    std::optional<QString> description;
    QString color = QStringLiteral("#6366f1");
    std::optional<QString> icon;
    std::optional<QUuid> ownerId;
    qint64 position = 0;
    AreaVisibility visibility = AreaVisibility::public_;
    std::optional<QDateTime> createdAt;

    static ProjectArea fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const ProjectArea&, const ProjectArea&) = default;
};
size_t qHash(const ProjectArea& value, size_t seed = 0);

struct ProjectAreaInsert {
    QUuid workspaceId;
    QString name;
    std::optional<QString> description;
    QString color;
    std::optional<QString> icon;
    std::optional<QUuid> ownerId;
    qint64 position = 0;
    AreaVisibility visibility = AreaVisibility::public_;

    void toJson(JsonOut& out) const;
};

}  // namespace velmora
