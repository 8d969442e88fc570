#pragma once
// One AI member's usage in one counting period, as the backend reports it. Read only.
#include <QDateTime>

#include "models/coding_extras.h"

namespace velmora {

struct AiMemberCredits {
    qint64 memberCredits = 0;  // used by this member in the period
    qint64 teamCredits = 0;    // used by the whole workspace in the same period
    qint64 runs = 0;
    QDateTime periodStart;
    QDateTime periodEnd;  // not itself inside the period

    static AiMemberCredits fromJson(const JsonIn& in);
    friend bool operator==(const AiMemberCredits&, const AiMemberCredits&) = default;
};
size_t qHash(const AiMemberCredits& value, size_t seed = 0);

}  // namespace velmora
