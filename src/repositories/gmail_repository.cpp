#include "repositories/gmail_repository.h"

#include <QJsonObject>

#include "backend/supabase_client.h"
#include "repositories/repository_support.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {
const QString kGmail = u"gmail-native"_s;
using ConnectionsReply = ListReply<GmailConnection, "connections">;
}  // namespace

const QString& SupabaseGmailRepository::suggestionColumns() {
    static const QString columns =
        u"id,subject,sender,snippet,proposed_title,proposed_deadline,proposed_priority,confidence"_s;
    return columns;
}

QCoro::Task<QList<EmailTaskSuggestion>> SupabaseGmailRepository::fetchSuggestions() {
    try {
        // No filter by user: the table's rules show each person only their own.
        co_return co_await client_.from(u"email_task_suggestions"_s)
            .select(suggestionColumns())
            .eq(u"status"_s, u"pending"_s)
            .order(u"confidence"_s, false, false)
            .order(u"created_at"_s, false, false)
            .decode<QList<EmailTaskSuggestion>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseGmailRepository::acceptSuggestion(QUuid suggestionId) {
    const QJsonObject body = actionBody(u"accept-suggestion"_s, u"suggestion_id"_s, suggestionId);
    co_await functions_.invokeEdgeFunction(kGmail, body);
}

QCoro::Task<void> SupabaseGmailRepository::dismissSuggestion(QUuid suggestionId) {
    const QJsonObject body = actionBody(u"dismiss-suggestion"_s, u"suggestion_id"_s, suggestionId);
    co_await functions_.invokeEdgeFunction(kGmail, body);
}

QCoro::Task<QList<GmailConnection>> SupabaseGmailRepository::fetchConnections() {
    const QJsonObject body = actionBody(u"list-connections"_s);
    co_return (co_await functions_.invokeEdgeFunctionDecoding<ConnectionsReply>(kGmail, body)).items;
}

QCoro::Task<void> SupabaseGmailRepository::setEnabled(QUuid connectionId, bool enabled) {
    const QJsonObject body = setEnabledBody(enabled, connectionId);
    co_await functions_.invokeEdgeFunction(kGmail, body);
}

QCoro::Task<void> SupabaseGmailRepository::disconnect(QUuid connectionId) {
    const QJsonObject body = actionBody(u"disconnect"_s, u"connection_id"_s, connectionId);
    co_await functions_.invokeEdgeFunction(kGmail, body);
}

}  // namespace velmora
