#include "repositories/referral_repository.h"

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "foundation/hashing.h"
#include "models/decoding_context.h"

using namespace Qt::StringLiterals;

namespace velmora {

ReferralSummary ReferralSummary::fromJson(const JsonIn& in) {
    return {
        .code = in.optional<QString>("code"_L1),
        .signedUp = in.defaulted<qint64>("signed_up"_L1, 0),
        .converted = in.defaulted<qint64>("converted"_L1, 0),
        .earnedCents = in.defaulted<qint64>("earned_cents"_L1, 0),
        .creditedCents = in.defaulted<qint64>("credited_cents"_L1, 0),
    };
}

void ReferralSummary::toJson(JsonOut& out) const {
    out.writeIfPresent("code"_L1, code);
    out.write("signed_up"_L1, signedUp);
    out.write("converted"_L1, converted);
    out.write("earned_cents"_L1, earnedCents);
    out.write("credited_cents"_L1, creditedCents);
}

size_t qHash(const ReferralSummary& v, size_t seed) {
    return Hasher(seed).add(v.code).add(v.signedUp).add(v.converted).add(v.earnedCents).add(v.creditedCents).result();
}

Referral Referral::fromJson(const JsonIn& in) {
    Referral referral;
    referral.id = in.required<QUuid>("id"_L1);
    referral.referredEmail = in.optional<QString>("referred_email"_L1);
    referral.status = in.defaulted<ReferralStatus>("status"_L1, ReferralStatus::unknown);
    const std::optional<QDateTime> signedUpAt = in.optional<QDateTime>("signed_up_at"_L1);
    referral.signedUpAt = signedUpAt ? *signedUpAt : decodingNow();
    referral.convertedAt = in.optional<QDateTime>("converted_at"_L1);
    referral.rewardCents = in.defaulted<qint64>("reward_cents"_L1, 0);
    return referral;
}

void Referral::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.writeIfPresent("referred_email"_L1, referredEmail);
    out.write("status"_L1, status);
    out.write("signed_up_at"_L1, signedUpAt);
    out.writeIfPresent("converted_at"_L1, convertedAt);
    out.write("reward_cents"_L1, rewardCents);
}

size_t qHash(const Referral& v, size_t seed) {
    return Hasher(seed)
        .add(v.id).add(v.referredEmail).add(v.status).add(v.signedUpAt).add(v.convertedAt).add(v.rewardCents)
        .result();
}

QString formatEuroCents(qint64 cents) {
    if (cents % 100 == 0) return u"€"_s + QString::number(cents / 100);
    return u"€"_s + QString::asprintf("%.2f", double(cents) / 100.0);
}

QCoro::Task<QString> SupabaseReferralRepository::referralCode() {
    try {
        co_return co_await client_.rpc(u"get_or_create_referral_code"_s).decode<QString>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<ReferralSummary> SupabaseReferralRepository::summary() {
    try {
        co_return co_await client_.rpc(u"get_referral_summary"_s).decode<ReferralSummary>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<Referral>> SupabaseReferralRepository::referrals() {
    try {
        co_return co_await client_.from(u"referrals"_s)
            .select(u"id, referred_email, status, signed_up_at, converted_at, reward_cents")
            .order(u"signed_up_at"_s, false, false)
            .decode<QList<Referral>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

}  // namespace velmora
