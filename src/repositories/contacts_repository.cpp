#include "repositories/contacts_repository.h"

#include <QJsonObject>

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "foundation/uuid_text.h"
#include "models/guest_email.h"

using namespace Qt::StringLiterals;

namespace velmora {

QCoro::Task<QList<WorkspaceContact>> SupabaseContactsRepository::myContacts(std::optional<QUuid> workspaceId) {
    try {
        QList<WorkspaceContact> contacts = co_await client_.rpc(u"get_my_contacts"_s).decode<QList<WorkspaceContact>>();
        contacts.removeIf([](const WorkspaceContact& c) { return !normalizedGuestEmail(c.email).has_value(); });
        co_return contacts;
    } catch (...) {
        if (!workspaceId) throw AppError::fromCurrent();
        // The workspace's own list stands in.
    }
    co_return co_await workspaceContacts(*workspaceId);
}

QCoro::Task<QList<WorkspaceContact>> SupabaseContactsRepository::workspaceContacts(QUuid workspaceId) {
    try {
        const QJsonObject params{{u"p_workspace_id"_s, uuidUpper(workspaceId)}};
        co_return co_await client_.rpc(u"get_workspace_contacts"_s, params).decode<QList<WorkspaceContact>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

}  // namespace velmora
