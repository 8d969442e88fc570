#pragma once
// How a typed name is matched against the people of a roster and how a picked person is written
// back into a sentence. (The nickname rules of the team view come with that view.)
#include <QList>
#include <QString>

#include "capture/task_sentence.h"

namespace velmora::MemberNicknames {

inline constexpr qsizetype kMatchLimit = 8;

// At most eight members in roster order: full name or nickname beginning with the query, else
// one of their words doing so, else the e-mail; folded for case, accents and apostrophes.
QList<MemberLite> matching(const QList<MemberLite>& members, const QString& query);
// The nickname, else the full name, else the e-mail's local part read as words.
QString mentionName(const MemberLite& member);

}  // namespace velmora::MemberNicknames
