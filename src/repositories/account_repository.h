#pragma once
// Deleting the signed-in account, done by the server: first what would become of the user's
// workspaces, then, once the user typed their address, the deletion itself.
#include <QString>

#include <qcoro/qcorotask.h>

#include "backend/functions_invoker.h"
#include "models/account_deletion.h"

namespace velmora {

// Every failure comes back as AppError.
class AccountRepositoring {
public:
    virtual ~AccountRepositoring() = default;

    virtual QCoro::Task<AccountDeletion> deletionPreview() = 0;
    // Sends `confirm` as typed; "Your account was not deleted." unless the server says it was.
    virtual QCoro::Task<void> deleteAccount(QString confirm) = 0;
};

class SupabaseAccountRepository final : public AccountRepositoring {
public:
    explicit SupabaseAccountRepository(FunctionsInvoker functions) : functions_(std::move(functions)) {}

    QCoro::Task<AccountDeletion> deletionPreview() override;
    QCoro::Task<void> deleteAccount(QString confirm) override;

private:
    FunctionsInvoker functions_;
};

}  // namespace velmora
