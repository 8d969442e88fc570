#pragma once
// Bundle members whose repositories come with later subsystems. Each is an empty interface
// until its subsystem declares the operations and the backend implementation; the integrations
// repository has the one operation the stores need so far.
#include <QDateTime>
#include <QList>

#include <qcoro/qcorotask.h>

#include "backend/functions_invoker.h"
#include "models/connected_calendar_event.h"

namespace velmora {

class IntegrationsRepositoring {
public:
    virtual ~IntegrationsRepositoring() = default;
    // The events of every connected Google calendar between the two moments; throws AppError.
    virtual QCoro::Task<QList<ConnectedCalendarEvent>> fetchGoogleEvents(QDateTime start, QDateTime end) = 0;
};

// Every operation is one call of "google-calendar" (or "zoom") with an "action".
class SupabaseIntegrationsRepository final : public IntegrationsRepositoring {
public:
    explicit SupabaseIntegrationsRepository(FunctionsInvoker functions) : functions_(std::move(functions)) {}
    // "fetch-events" with "start_time" and "end_time"; "events" of the reply, none read as empty.
    QCoro::Task<QList<ConnectedCalendarEvent>> fetchGoogleEvents(QDateTime start, QDateTime end) override;

private:
    FunctionsInvoker functions_;
};

class GmailRepositoring {
public:
    virtual ~GmailRepositoring() = default;
};

}  // namespace velmora
