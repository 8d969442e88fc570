#include "repositories/account_repository.h"

#include <QJsonObject>

#include "backend/app_error.h"
#include "models/coding_extras.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {
const QString kDeleteAccount = u"delete-account"_s;

struct DeleteReply {
    std::optional<bool> ok;
    static DeleteReply fromJson(const JsonIn& in) { return {in.optional<bool>("ok"_L1)}; }
};
}  // namespace

QCoro::Task<AccountDeletion> SupabaseAccountRepository::deletionPreview() {
    const QJsonObject body{{u"action"_s, u"preview"_s}};
    co_return co_await functions_.invokeEdgeFunctionDecoding<AccountDeletion>(kDeleteAccount, body);
}

QCoro::Task<void> SupabaseAccountRepository::deleteAccount(QString confirm) {
    const QJsonObject body{{u"action"_s, u"delete"_s}, {u"confirm"_s, confirm}};
    const DeleteReply reply = co_await functions_.invokeEdgeFunctionDecoding<DeleteReply>(kDeleteAccount, body);
    if (reply.ok != true) throw AppError::server(u"Your account was not deleted."_s);
}

}  // namespace velmora
