#include "repositories/later_repositories.h"

#include <QJsonObject>

#include "foundation/backend_date.h"
#include "models/coding_extras.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {
struct EventsReply {
    QList<ConnectedCalendarEvent> events;
    static EventsReply fromJson(const JsonIn& in) { return {in.defaulted<QList<ConnectedCalendarEvent>>("events"_L1, {})}; }
};
}  // namespace

QCoro::Task<QList<ConnectedCalendarEvent>> SupabaseIntegrationsRepository::fetchGoogleEvents(QDateTime start, QDateTime end) {
    const QJsonObject body{{u"action"_s, u"fetch-events"_s},
                           {u"start_time"_s, formatBackendDate(start)},
                           {u"end_time"_s, formatBackendDate(end)}};
    const EventsReply reply = co_await functions_.invokeEdgeFunctionDecoding<EventsReply>(u"google-calendar"_s, body);
    co_return reply.events;
}

}  // namespace velmora
