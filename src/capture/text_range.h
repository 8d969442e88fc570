#pragma once
// A stretch of a sentence that a reader recognised, in UTF-16 code units (the unit of QString
// and of QRegularExpressionMatch::capturedStart), end exclusive. A range belongs to one text.
#include <QRegularExpressionMatch>
#include <QtGlobal>

namespace velmora {

struct TextRange {
    qint64 start = 0;
    qint64 end = 0;

    // Each starts before the other ends.
    bool overlaps(const TextRange& other) const { return start < other.end && other.start < end; }
    // The range of a match's group (the whole match by default).
    static TextRange of(const QRegularExpressionMatch& match, int group = 0) {
        return {match.capturedStart(group), match.capturedEnd(group)};
    }
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

}  // namespace velmora
