#pragma once
// The user's connected Google calendars and Zoom accounts, and the events of those calendars:
// every operation is one call of the backend's "google-calendar" or "zoom" function.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include <qcoro/qcorotask.h>

#include "backend/functions_invoker.h"
#include "models/connected_calendar_event.h"
#include "models/invite_answer.h"
#include "repositories/integrations_records.h"

namespace velmora {

// Every failure comes back as AppError; the changes without a result never read their reply.
// The event changes answer whether Google still had the event (false: it did not find it);
// an "error" text in their reply, empty included, is thrown as AppError::invalidInput with
// that text. `connectionId` none lets the backend choose the calendar.
class IntegrationsRepositoring {
public:
    virtual ~IntegrationsRepositoring() = default;

    virtual QCoro::Task<QList<GoogleCalendarConnection>> listGoogleCalendarConnections() = 0;
    virtual QCoro::Task<void> setGoogleCalendarEnabled(bool enabled, QUuid connectionId) = 0;
    virtual QCoro::Task<void> setGoogleCalendarColor(QString color, QUuid connectionId) = 0;
    // Without a workspace the recordings have none (sent as null).
    virtual QCoro::Task<void> setGoogleAutoRecord(bool autoRecord, QUuid connectionId, std::optional<QUuid> workspaceId) = 0;
    virtual QCoro::Task<void> disconnectGoogleCalendar(QUuid connectionId) = 0;
    // The events of every connected calendar between the two instants.
    virtual QCoro::Task<QList<ConnectedCalendarEvent>> fetchGoogleEvents(QDateTime start, QDateTime end) = 0;
    virtual QCoro::Task<bool> respondToGoogleEvent(QString googleEventId, InviteAnswer answer,
                                                   std::optional<QUuid> connectionId) = 0;
    virtual QCoro::Task<bool> moveGoogleEvent(QString googleEventId, QDateTime start, QDateTime end,
                                              std::optional<QUuid> connectionId, bool notifyGuests,
                                              std::optional<RepeatScope> scope) = 0;
    // Empty changes send nothing and answer true.
    virtual QCoro::Task<bool> updateGoogleEvent(GoogleEventChanges changes, std::optional<QUuid> connectionId,
                                                bool notifyGuests, std::optional<RepeatScope> scope) = 0;
    virtual QCoro::Task<bool> deleteGoogleEvent(QString googleEventId, std::optional<QUuid> connectionId, bool notifyGuests,
                                                std::optional<RepeatScope> scope) = 0;

    virtual QCoro::Task<QList<ZoomConnection>> listZoomConnections() = 0;
    virtual QCoro::Task<void> setZoomEnabled(bool enabled, QUuid connectionId) = 0;
    virtual QCoro::Task<void> disconnectZoom(QUuid connectionId) = 0;
};

class SupabaseIntegrationsRepository final : public IntegrationsRepositoring {
public:
    explicit SupabaseIntegrationsRepository(FunctionsInvoker functions) : functions_(std::move(functions)) {}

    QCoro::Task<QList<GoogleCalendarConnection>> listGoogleCalendarConnections() override;
    QCoro::Task<void> setGoogleCalendarEnabled(bool enabled, QUuid connectionId) override;
    QCoro::Task<void> setGoogleCalendarColor(QString color, QUuid connectionId) override;
    QCoro::Task<void> setGoogleAutoRecord(bool autoRecord, QUuid connectionId, std::optional<QUuid> workspaceId) override;
    QCoro::Task<void> disconnectGoogleCalendar(QUuid connectionId) override;
    QCoro::Task<QList<ConnectedCalendarEvent>> fetchGoogleEvents(QDateTime start, QDateTime end) override;
    QCoro::Task<bool> respondToGoogleEvent(QString googleEventId, InviteAnswer answer,
                                           std::optional<QUuid> connectionId) override;
    QCoro::Task<bool> moveGoogleEvent(QString googleEventId, QDateTime start, QDateTime end, std::optional<QUuid> connectionId,
                                      bool notifyGuests, std::optional<RepeatScope> scope) override;
    QCoro::Task<bool> updateGoogleEvent(GoogleEventChanges changes, std::optional<QUuid> connectionId, bool notifyGuests,
                                        std::optional<RepeatScope> scope) override;
    QCoro::Task<bool> deleteGoogleEvent(QString googleEventId, std::optional<QUuid> connectionId, bool notifyGuests,
                                        std::optional<RepeatScope> scope) override;

    QCoro::Task<QList<ZoomConnection>> listZoomConnections() override;
    QCoro::Task<void> setZoomEnabled(bool enabled, QUuid connectionId) override;
    QCoro::Task<void> disconnectZoom(QUuid connectionId) override;

private:
    // Sends an event change and reads its answer.
    QCoro::Task<bool> answer(QJsonObject body);

    FunctionsInvoker functions_;
};

}  // namespace velmora
