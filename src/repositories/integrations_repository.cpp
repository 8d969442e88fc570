#include "repositories/integrations_repository.h"

#include <QJsonObject>
#include <QTimeZone>

#include "foundation/backend_date.h"
#include "repositories/repository_support.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

const QString kGoogleCalendar = u"google-calendar"_s;
const QString kZoom = u"zoom"_s;

using GoogleConnectionsReply = ListReply<GoogleCalendarConnection, "connections">;
using ZoomConnectionsReply = ListReply<ZoomConnection, "connections">;
using EventsReply = ListReply<ConnectedCalendarEvent, "events">;

// What an event change answers: whether the event was there, or the reason it was refused.
struct AnswerReply {
    std::optional<bool> existed;
    std::optional<QString> error;
    static AnswerReply fromJson(const JsonIn& in) {
        return {in.optional<bool>("existed"_L1), in.optional<QString>("error"_L1)};
    }
};

QJsonObject eventBody(const QString& action, const QString& googleEventId) {
    return QJsonObject{{u"action"_s, action}, {u"google_event_id"_s, googleEventId}};
}

}  // namespace

QCoro::Task<bool> SupabaseIntegrationsRepository::answer(QJsonObject body) {
    const AnswerReply reply = co_await functions_.invokeEdgeFunctionDecoding<AnswerReply>(kGoogleCalendar, body);
    if (reply.error) throw AppError::invalidInput(*reply.error);
    co_return reply.existed.value_or(true);
}

QCoro::Task<QList<GoogleCalendarConnection>> SupabaseIntegrationsRepository::listGoogleCalendarConnections() {
    const QJsonObject body = actionBody(u"list-connections"_s);
    co_return (co_await functions_.invokeEdgeFunctionDecoding<GoogleConnectionsReply>(kGoogleCalendar, body)).items;
}

QCoro::Task<void> SupabaseIntegrationsRepository::setGoogleCalendarEnabled(bool enabled, QUuid connectionId) {
    const QJsonObject body = setEnabledBody(enabled, connectionId);
    co_await functions_.invokeEdgeFunction(kGoogleCalendar, body);
}

QCoro::Task<void> SupabaseIntegrationsRepository::setGoogleCalendarColor(QString color, QUuid connectionId) {
    QJsonObject body = actionBody(u"set-color"_s, u"connection_id"_s, connectionId);
    body.insert(u"color"_s, color);
    co_await functions_.invokeEdgeFunction(kGoogleCalendar, body);
}

QCoro::Task<void> SupabaseIntegrationsRepository::setGoogleAutoRecord(bool autoRecord, QUuid connectionId,
                                                                      std::optional<QUuid> workspaceId) {
    QJsonObject body = actionBody(u"set-auto-record"_s, u"connection_id"_s, connectionId);
    body.insert(u"auto_record"_s, autoRecord);
    body.insert(u"workspace_id"_s, workspaceId ? QJsonValue(uuidUpper(*workspaceId)) : QJsonValue(QJsonValue::Null));
    co_await functions_.invokeEdgeFunction(kGoogleCalendar, body);
}

QCoro::Task<void> SupabaseIntegrationsRepository::disconnectGoogleCalendar(QUuid connectionId) {
    const QJsonObject body = actionBody(u"disconnect"_s, u"connection_id"_s, connectionId);
    co_await functions_.invokeEdgeFunction(kGoogleCalendar, body);
}

QCoro::Task<QList<ConnectedCalendarEvent>> SupabaseIntegrationsRepository::fetchGoogleEvents(QDateTime start, QDateTime end) {
    QJsonObject body = actionBody(u"fetch-events"_s);
    body.insert(u"start_time"_s, formatBackendDate(start));
    body.insert(u"end_time"_s, formatBackendDate(end));
    co_return (co_await functions_.invokeEdgeFunctionDecoding<EventsReply>(kGoogleCalendar, body)).items;
}

QCoro::Task<bool> SupabaseIntegrationsRepository::respondToGoogleEvent(QString googleEventId, InviteAnswer answer,
                                                                       std::optional<QUuid> connectionId) {
    QJsonObject body = eventBody(u"respond-event"_s, googleEventId);
    body.insert(u"response"_s, QString(rawValue(answer)));
    if (connectionId) body.insert(u"connection_id"_s, uuidUpper(*connectionId));
    co_return co_await this->answer(std::move(body));
}

QCoro::Task<bool> SupabaseIntegrationsRepository::moveGoogleEvent(QString googleEventId, QDateTime start, QDateTime end,
                                                                  std::optional<QUuid> connectionId, bool notifyGuests,
                                                                  std::optional<RepeatScope> scope) {
    QJsonObject body = eventBody(u"update-event"_s, googleEventId);
    body.insert(u"is_all_day"_s, false);
    body.insert(u"start_time"_s, formatBackendDate(start));
    body.insert(u"end_time"_s, formatBackendDate(end));
    body.insert(u"time_zone"_s, QString::fromUtf8(QTimeZone::systemTimeZoneId()));
    addEventChangeKeys(body, connectionId, notifyGuests, scope);
    co_return co_await answer(std::move(body));
}

QCoro::Task<bool> SupabaseIntegrationsRepository::updateGoogleEvent(GoogleEventChanges changes,
                                                                    std::optional<QUuid> connectionId, bool notifyGuests,
                                                                    std::optional<RepeatScope> scope) {
    if (changes.isEmpty()) co_return true;
    QJsonObject body = changes.updateEventBody(connectionId, notifyGuests, scope, QTimeZone::systemTimeZoneId());
    co_return co_await answer(std::move(body));
}

QCoro::Task<bool> SupabaseIntegrationsRepository::deleteGoogleEvent(QString googleEventId, std::optional<QUuid> connectionId,
                                                                    bool notifyGuests, std::optional<RepeatScope> scope) {
    QJsonObject body = eventBody(u"delete-event"_s, googleEventId);
    addEventChangeKeys(body, connectionId, notifyGuests, scope);
    co_return co_await answer(std::move(body));
}

QCoro::Task<QList<ZoomConnection>> SupabaseIntegrationsRepository::listZoomConnections() {
    const QJsonObject body = actionBody(u"list-connections"_s);
    co_return (co_await functions_.invokeEdgeFunctionDecoding<ZoomConnectionsReply>(kZoom, body)).items;
}

QCoro::Task<void> SupabaseIntegrationsRepository::setZoomEnabled(bool enabled, QUuid connectionId) {
    const QJsonObject body = setEnabledBody(enabled, connectionId);
    co_await functions_.invokeEdgeFunction(kZoom, body);
}

QCoro::Task<void> SupabaseIntegrationsRepository::disconnectZoom(QUuid connectionId) {
    const QJsonObject body = actionBody(u"disconnect"_s, u"connection_id"_s, connectionId);
    co_await functions_.invokeEdgeFunction(kZoom, body);
}

}  // namespace velmora
