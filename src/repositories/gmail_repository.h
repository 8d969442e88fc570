#pragma once
// Gmail: the tasks proposed from the user's mail are read from their table; accepting or
// dismissing one, and the connected accounts, go through the backend's "gmail-native" function.
#include <QList>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include "backend/functions_invoker.h"
#include "repositories/gmail_records.h"

namespace velmora {

class SupabaseClient;

// Every failure comes back as AppError. The replies of the changes are not read.
class GmailRepositoring {
public:
    virtual ~GmailRepositoring() = default;
    // The pending suggestions the backend lets the user see, most confident first, then newest.
    virtual QCoro::Task<QList<EmailTaskSuggestion>> fetchSuggestions() = 0;
    // The backend turns the suggestion into a task.
    virtual QCoro::Task<void> acceptSuggestion(QUuid suggestionId) = 0;
    virtual QCoro::Task<void> dismissSuggestion(QUuid suggestionId) = 0;
    // Empty when the reply lists none.
    virtual QCoro::Task<QList<GmailConnection>> fetchConnections() = 0;
    virtual QCoro::Task<void> setEnabled(QUuid connectionId, bool enabled) = 0;
    virtual QCoro::Task<void> disconnect(QUuid connectionId) = 0;
};

class SupabaseGmailRepository final : public GmailRepositoring {
public:
    SupabaseGmailRepository(SupabaseClient& client, FunctionsInvoker functions)
        : client_(client), functions_(std::move(functions)) {}

    QCoro::Task<QList<EmailTaskSuggestion>> fetchSuggestions() override;
    QCoro::Task<void> acceptSuggestion(QUuid suggestionId) override;
    QCoro::Task<void> dismissSuggestion(QUuid suggestionId) override;
    QCoro::Task<QList<GmailConnection>> fetchConnections() override;
    QCoro::Task<void> setEnabled(QUuid connectionId, bool enabled) override;
    QCoro::Task<void> disconnect(QUuid connectionId) override;

    static const QString& suggestionColumns();

private:
    SupabaseClient& client_;
    FunctionsInvoker functions_;
};

}  // namespace velmora
