#pragma once
// The people the user can invite or look up: teammates and the outside guests of their events.
#include <QList>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

#include "models/workspace_contact.h"

namespace velmora {

class SupabaseClient;

class ContactsRepositoring {
public:
    virtual ~ContactsRepositoring() = default;

    // The user's contacts across their workspaces, only those with an address a guest can have,
    // in the backend's order. When that read fails and a workspace is given, that workspace's
    // contacts instead (as they come); without one, the failure as AppError.
    virtual QCoro::Task<QList<WorkspaceContact>> myContacts(std::optional<QUuid> workspaceId) = 0;
    // Every contact of the workspace, in the backend's order. Fails as AppError.
    virtual QCoro::Task<QList<WorkspaceContact>> workspaceContacts(QUuid workspaceId) = 0;
};

class SupabaseContactsRepository final : public ContactsRepositoring {
public:
    explicit SupabaseContactsRepository(SupabaseClient& client) : client_(client) {}

    QCoro::Task<QList<WorkspaceContact>> myContacts(std::optional<QUuid> workspaceId) override;
    QCoro::Task<QList<WorkspaceContact>> workspaceContacts(QUuid workspaceId) override;

private:
    SupabaseClient& client_;
};

}  // namespace velmora
