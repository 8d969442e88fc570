#pragma once
// How the capture box reads its sentence: as tasks to create, as a bulk edit of existing tasks or
// as a calendar command; and the hint cards that explain the two modes that are not the default.
#include <QList>
#include <QString>
#include <QStringList>

#include "foundation/enum_table.h"

namespace velmora {

enum class CaptureMode { capture, edit, calendar };

template <>
struct EnumTable<CaptureMode> {
    static constexpr std::array values{EnumCase{CaptureMode::capture, "capture"}, EnumCase{CaptureMode::edit, "edit"},
                                       EnumCase{CaptureMode::calendar, "calendar"}};
};

// Hashes as its raw text.
size_t qHash(CaptureMode mode, size_t seed = 0);

// One card: the mode's title, a line about it and three sentences to try.
struct CaptureModeHint {
    CaptureMode mode = CaptureMode::edit;
    QString title;
    QString blurb;
    QStringList examples;

    // The edit card, then the calendar card; capture has none.
    static const QList<CaptureModeHint>& all();
    friend bool operator==(const CaptureModeHint&, const CaptureModeHint&) = default;
};

}  // namespace velmora
