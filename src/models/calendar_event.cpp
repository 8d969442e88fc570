#include "models/calendar_event.h"

#include "foundation/hashing.h"

using namespace Qt::StringLiterals;

namespace velmora {

CalendarEvent::Response CalendarEvent::Response::fromJson(const JsonIn& in) {
    return {.email = in.required<QString>("email"_L1), .response = in.required<QString>("response"_L1)};
}

void CalendarEvent::Response::toJson(JsonOut& out) const {
    out.write("email"_L1, email);
    out.write("response"_L1, response);
}

bool CalendarEvent::isBooking() const {
    if (source == u"booking"_s) return true;
    return bookingId.has_value();
}

bool CalendarEvent::isMovableBy(const std::optional<QUuid>& viewerId) const {
    if (!viewerId || userId != *viewerId) return false;
    if (isBooking() || syncedFromGoogle) return false;
    return !isAllDay;
}

CalendarEvent CalendarEvent::fromJson(const JsonIn& in) {
    CalendarEvent e;
    e.id = in.required<QUuid>("id"_L1);
    e.workspaceId = in.required<QUuid>("workspace_id"_L1);
    e.userId = in.required<QUuid>("user_id"_L1);
    e.title = in.required<QString>("title"_L1);
    e.description = in.optional<QString>("description"_L1);
    e.startTime = in.required<QDateTime>("start_time"_L1);
    e.endTime = in.required<QDateTime>("end_time"_L1);
    e.isAllDay = in.defaulted<bool>("is_all_day"_L1, false);
    e.eventType = in.defaulted<CalendarEventType>("event_type"_L1, CalendarEventType::event);
    e.source = in.defaulted<QString>("source"_L1, u"manual"_s);
    e.color = in.optional<QString>("color"_L1);
    e.guestEmails = in.defaulted<QList<QString>>("guest_emails"_L1, {});
    e.meetingProvider = in.optional<MeetingProvider>("meeting_provider"_L1);
    e.meetingUrl = in.optional<QString>("meeting_url"_L1);
    e.bookingId = in.optional<QUuid>("booking_id"_L1);
    e.googleEventId = in.optional<QString>("google_event_id"_L1);
    e.syncedFromGoogle = in.defaulted<bool>("synced_from_google"_L1, false);
    // Broken answers never cost the event itself.
    e.responses = in.tolerantOr<QList<Response>>("responses"_L1, {});
    return e;
}

void CalendarEvent::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("workspace_id"_L1, workspaceId);
    out.write("user_id"_L1, userId);
    out.write("title"_L1, title);
    out.writeIfPresent("description"_L1, description);
    out.write("start_time"_L1, startTime);
    out.write("end_time"_L1, endTime);
    out.write("is_all_day"_L1, isAllDay);
    out.write("event_type"_L1, eventType);
    out.write("source"_L1, source);
    out.writeIfPresent("color"_L1, color);
    out.write("guest_emails"_L1, guestEmails);
    out.writeIfPresent("meeting_provider"_L1, meetingProvider);
    out.writeIfPresent("meeting_url"_L1, meetingUrl);
    out.writeIfPresent("booking_id"_L1, bookingId);
    out.writeIfPresent("google_event_id"_L1, googleEventId);
    out.write("synced_from_google"_L1, syncedFromGoogle);
    out.write("responses"_L1, responses);
}

size_t qHash(const CalendarEvent::Response& value, size_t seed) {
    return Hasher(seed).add(value.email).add(value.response).result();
}

size_t qHash(const CalendarEvent& v, size_t seed) {
    return Hasher(seed)
        .add(v.id).add(v.workspaceId).add(v.userId).add(v.title).add(v.description).add(v.startTime).add(v.endTime)
        .add(v.isAllDay).add(v.eventType).add(v.source).add(v.color).add(v.guestEmails).add(v.meetingProvider)
        .add(v.meetingUrl).add(v.bookingId).add(v.googleEventId).add(v.syncedFromGoogle).add(v.responses)
        .result();
}

void CalendarEventInsert::toJson(JsonOut& out) const {
    out.write("workspace_id"_L1, workspaceId);
    out.write("user_id"_L1, userId);
    out.write("title"_L1, title);
    out.writeIfPresent("description"_L1, description);
    out.write("start_time"_L1, startTime);
    out.write("end_time"_L1, endTime);
    out.write("is_all_day"_L1, isAllDay);
    out.write("event_type"_L1, eventType);
    out.writeIfPresent("color"_L1, color);
    out.writeIfPresent("guest_emails"_L1, guestEmails);
    out.writeIfPresent("meeting_provider"_L1, meetingProvider);
    out.writeIfPresent("meeting_url"_L1, meetingUrl);
    out.writeIfPresent("google_event_id"_L1, googleEventId);
}

void CalendarEventUpdate::toJson(JsonOut& out) const {
    out.write("title"_L1, title);
    out.writeOrNull("description"_L1, description);
    out.write("start_time"_L1, startTime);
    out.write("end_time"_L1, endTime);
    out.write("is_all_day"_L1, isAllDay);
    out.write("event_type"_L1, eventType);
    out.writeOrNull("color"_L1, color);
    out.write("guest_emails"_L1, guestEmails);
    out.writeOrNull("meeting_provider"_L1, meetingProvider);
    out.writeOrNull("meeting_url"_L1, meetingUrl);
}

}  // namespace velmora
