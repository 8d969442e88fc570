#include "models/account_deletion.h"

using namespace Qt::StringLiterals;

namespace velmora {

AccountDeletion::Handover AccountDeletion::Handover::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .name = in.required<QString>("name"_L1),
        .to = in.required<QString>("to"_L1),
    };
}

AccountDeletion::Leaving AccountDeletion::Leaving::fromJson(const JsonIn& in) {
    return {.id = in.required<QUuid>("id"_L1), .name = in.required<QString>("name"_L1)};
}

bool AccountDeletion::matchesEmail(const QString& typed) const { return typed.trimmed().toLower() == email.trimmed().toLower(); }

AccountDeletion AccountDeletion::fromJson(const JsonIn& in) {
    return {
        .email = in.required<QString>("email"_L1),
        .handovers = in.required<QList<Handover>>("handovers"_L1),
        .leaving = in.required<QList<Leaving>>("leaving"_L1),
    };
}

}  // namespace velmora
