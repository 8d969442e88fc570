#include "repositories/integrations_records.h"

#include <QJsonArray>

#include "foundation/backend_date.h"
#include "foundation/hashing.h"
#include "foundation/uuid_text.h"

using namespace Qt::StringLiterals;

namespace velmora {

GoogleCalendarConnection GoogleCalendarConnection::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .googleEmail = in.optional<QString>("google_email"_L1),
        .isEnabled = in.defaulted<bool>("is_enabled"_L1, true),
        .color = in.optional<QString>("color"_L1),
        .autoRecord = in.defaulted<bool>("auto_record"_L1, false),
        .autoRecordWorkspaceId = in.optional<QUuid>("auto_record_workspace_id"_L1),
    };
}

void GoogleCalendarConnection::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.writeIfPresent("google_email"_L1, googleEmail);
    out.write("is_enabled"_L1, isEnabled);
    out.writeIfPresent("color"_L1, color);
    out.write("auto_record"_L1, autoRecord);
    out.writeIfPresent("auto_record_workspace_id"_L1, autoRecordWorkspaceId);
}

size_t qHash(const GoogleCalendarConnection& v, size_t seed) {
    return Hasher(seed)
        .add(v.id)
        .add(v.googleEmail)
        .add(v.isEnabled)
        .add(v.color)
        .add(v.autoRecord)
        .add(v.autoRecordWorkspaceId)
        .result();
}

ZoomConnection ZoomConnection::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .zoomEmail = in.optional<QString>("zoom_email"_L1),
        .isEnabled = in.defaulted<bool>("is_enabled"_L1, true),
    };
}

void ZoomConnection::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.writeIfPresent("zoom_email"_L1, zoomEmail);
    out.write("is_enabled"_L1, isEnabled);
}

size_t qHash(const ZoomConnection& v, size_t seed) { return Hasher(seed).add(v.id).add(v.zoomEmail).add(v.isEnabled).result(); }

bool GoogleEventChanges::isEmpty() const {
    return (!start || !end) && !title && !description && !location && !attendees;
}

void addEventChangeKeys(QJsonObject& body, const std::optional<QUuid>& connectionId, bool notifyGuests,
                        const std::optional<RepeatScope>& scope) {
    body.insert(u"send_updates"_s, notifyGuests ? u"all"_s : u"none"_s);
    if (scope == RepeatScope::following) body.insert(u"scope"_s, u"following"_s);
    if (connectionId) body.insert(u"connection_id"_s, uuidUpper(*connectionId));
}

QJsonObject GoogleEventChanges::updateEventBody(const std::optional<QUuid>& connectionId, bool notifyGuests,
                                                const std::optional<RepeatScope>& scope, const QByteArray& timeZoneId) const {
    // The app never turns an event into an all-day one.
    QJsonObject body{{u"action"_s, u"update-event"_s},
                     {u"google_event_id"_s, googleEventId},
                     {u"is_all_day"_s, false},
                     {u"time_zone"_s, QString::fromUtf8(timeZoneId)}};
    addEventChangeKeys(body, connectionId, notifyGuests, scope);
    if (start && end) {
        body.insert(u"start_time"_s, formatBackendDate(*start));
        body.insert(u"end_time"_s, formatBackendDate(*end));
    }
    if (title) body.insert(u"title"_s, *title);
    if (description) body.insert(u"description"_s, *description);
    if (location) body.insert(u"location"_s, *location);
    if (attendees) body.insert(u"attendees"_s, QJsonArray::fromStringList(*attendees));
    return body;
}

}  // namespace velmora
