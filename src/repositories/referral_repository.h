#pragma once
// Referrals: the signed-in user's personal code (made by the backend on first ask), the totals
// of the people who signed up with it, and those people. Amounts are euro cents.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

#include "foundation/enum_table.h"
#include "foundation/json_coding.h"

namespace velmora {

class SupabaseClient;

enum class ReferralStatus { signedUp, converted, rejected, unknown };

template <>
struct EnumTable<ReferralStatus> {
    static constexpr std::array values{EnumCase{ReferralStatus::signedUp, "signed_up"}, EnumCase{ReferralStatus::converted, "converted"},
                                       EnumCase{ReferralStatus::rejected, "rejected"}, EnumCase{ReferralStatus::unknown, "unknown"}};
    static constexpr ReferralStatus fallback = ReferralStatus::unknown;
};

// Missing or null totals read as 0.
struct ReferralSummary {
    std::optional<QString> code;
    qint64 signedUp = 0;
    qint64 converted = 0;
    qint64 earnedCents = 0;
    qint64 creditedCents = 0;

    static ReferralSummary fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const ReferralSummary&, const ReferralSummary&) = default;
};
size_t qHash(const ReferralSummary& value, size_t seed = 0);

// One person who signed up with the user's code; identified by `id`. A row without a sign-up
// time gets the moment it was read.
struct Referral {
    QUuid id;
    std::optional<QString> referredEmail;
    ReferralStatus status = ReferralStatus::unknown;
    QDateTime signedUpAt;
    std::optional<QDateTime> convertedAt;
    qint64 rewardCents = 0;

    static Referral fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const Referral&, const Referral&) = default;
};
size_t qHash(const Referral& value, size_t seed = 0);

// "€5" for 500 cents, "€2.50" for 250, "€-3" for -300; the same in every locale.
QString formatEuroCents(qint64 cents);

// Every failure comes back as AppError.
class ReferralRepositoring {
public:
    virtual ~ReferralRepositoring() = default;
    virtual QCoro::Task<QString> referralCode() = 0;
    virtual QCoro::Task<ReferralSummary> summary() = 0;
    // Latest sign-up first.
    virtual QCoro::Task<QList<Referral>> referrals() = 0;
};

class SupabaseReferralRepository final : public ReferralRepositoring {
public:
    explicit SupabaseReferralRepository(SupabaseClient& client) : client_(client) {}

    QCoro::Task<QString> referralCode() override;
    QCoro::Task<ReferralSummary> summary() override;
    QCoro::Task<QList<Referral>> referrals() override;

private:
    SupabaseClient& client_;
};

}  // namespace velmora
