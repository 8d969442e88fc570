#pragma once
// "Plan held": the signed-in user's record of days whose plan held, marking its latest result
// as seen, and how many plans each member of a workspace held against how many they made.
#include <QList>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

#include "models/plan_held.h"

namespace velmora {

class SupabaseClient;

// One member's plans; identified by `userId`.
struct PlansHeldRow {
    QUuid userId;
    std::optional<QString> fullName;
    std::optional<QString> avatarUrl;
    qint64 held = 0;
    qint64 planned = 0;

    static PlansHeldRow fromJson(const JsonIn& in);
    friend bool operator==(const PlansHeldRow&, const PlansHeldRow&) = default;
};

// Every failure comes back as AppError.
class PlanHeldRepositoring {
public:
    virtual ~PlanHeldRepositoring() = default;
    // None when the backend keeps no record for the user.
    virtual QCoro::Task<std::optional<PlanHeld::Record>> fetchMyRecord() = 0;
    // The result's day as the record gives it and its outcome's raw text ("held", "slipped", "saved").
    virtual QCoro::Task<void> markResultSeen(QString day, QString outcome) = 0;
    virtual QCoro::Task<QList<PlansHeldRow>> fetchWorkspacePlansHeld(QUuid workspaceId) = 0;
};

class SupabasePlanHeldRepository final : public PlanHeldRepositoring {
public:
    explicit SupabasePlanHeldRepository(SupabaseClient& client) : client_(client) {}

    QCoro::Task<std::optional<PlanHeld::Record>> fetchMyRecord() override;
    QCoro::Task<void> markResultSeen(QString day, QString outcome) override;
    QCoro::Task<QList<PlansHeldRow>> fetchWorkspacePlansHeld(QUuid workspaceId) override;

private:
    SupabaseClient& client_;
};

}  // namespace velmora
