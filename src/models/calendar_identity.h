#pragma once
// The calendar's colours, faces and slot shapes as pure helpers: reading, choosing and mixing
// hex colours, the initials of up to three guests with a count of the rest, and the geometry of
// a slot zone's corner brackets and diagonal hatching.
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

#include "foundation/enum_table.h"

namespace velmora {

namespace CalendarIdentity {

enum class Look { paper, solid, zone };

struct Faces {
    QStringList initials;  // at most three, in the order of the names
    qint64 overflow = 0;   // names that got no initial

    friend bool operator==(const Faces&, const Faces&) = default;
};

struct Rgb {
    double red = 0, green = 0, blue = 0;  // 0 to 255
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

inline const QString defaultAccentHex = QStringLiteral("#2F5BEA");

std::optional<Rgb> rgb(const QString& text);
// The primary text when it reads, else the fallback when it reads, else "#2F5BEA"; the chosen
// text is given back exactly as passed.
QString accentHex(const std::optional<QString>& primary, const std::optional<QString>& fallback);
// first × amount + second × (1 − amount), per channel, rounded, as "#RRGGBB".
std::optional<QString> mix(const QString& first, const QString& second, double amount);
QString initial(const QString& name);
Faces faces(const QStringList& names);
// Two bars 2 thick in each corner, as x, y, width, height.
std::array<QRectF, 8> cornerBars(const QRectF& rect);
// Diagonals at 45 degrees, 8 apart across the lines, cut at the rectangle's edges.
QList<QLineF> hatchLines(const QRectF& rect);

}  // namespace CalendarIdentity

template <>
struct EnumTable<CalendarIdentity::Look> {
    static constexpr std::array values{EnumCase{CalendarIdentity::Look::paper, "paper"},
                                       EnumCase{CalendarIdentity::Look::solid, "solid"},
                                       EnumCase{CalendarIdentity::Look::zone, "zone"}};
};

}  // namespace velmora
