#include "models/ai_member_credits.h"

#include "foundation/hashing.h"

using namespace Qt::StringLiterals;

namespace velmora {

AiMemberCredits AiMemberCredits::fromJson(const JsonIn& in) {
    AiMemberCredits credits;
    credits.runs = in.defaulted<qint64>("runs"_L1, 0);
    credits.memberCredits = in.defaulted<qint64>("member_credits"_L1, 0);
    credits.teamCredits = in.defaulted<qint64>("team_credits"_L1, 0);
    credits.periodStart = in.required<QDateTime>("period_start"_L1);
    credits.periodEnd = in.required<QDateTime>("period_end"_L1);
    return credits;
}

size_t qHash(const AiMemberCredits& v, size_t seed) {
    return Hasher(seed).add(v.memberCredits).add(v.teamCredits).add(v.runs).add(v.periodStart).add(v.periodEnd).result();
}

}  // namespace velmora
