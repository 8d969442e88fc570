#include "models/booking.h"

#include <QJsonObject>

#include "foundation/hashing.h"

using namespace Qt::StringLiterals;

namespace velmora {

std::optional<QString> Booking::rescheduleLink(const QString& webBaseAddress) const {
    if (!cancelToken || cancelToken->isEmpty()) return std::nullopt;
    return webBaseAddress + u"/booking/reschedule/"_s + *cancelToken;
}

Booking Booking::fromJson(const JsonIn& in) {
    Booking b;
    b.id = in.required<QUuid>("id"_L1);
    b.bookingLinkId = in.required<QUuid>("booking_link_id"_L1);
    b.guestName = in.required<QString>("guest_name"_L1);
    b.guestEmail = in.required<QString>("guest_email"_L1);
    b.guestPhone = in.tolerant<QString>("guest_phone"_L1);
    b.guestNotes = in.tolerant<QString>("guest_notes"_L1);
    b.guestTimezone = in.tolerantOr<QString>("guest_timezone"_L1, u"Europe/Rome"_s);
    if (const QJsonValue answers = in.raw("answers"_L1); answers.isObject()) {
        const QJsonObject object = answers.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) b.answers.insert(it.key(), BookingAnswer::fromJsonValue(it.value()));
    }
    if (const QJsonValue hidden = in.raw("hidden_fields"_L1); hidden.isObject()) {
        const QJsonObject object = hidden.toObject();
        QMap<QString, QString> fields;
        bool allText = true;
        for (auto it = object.begin(); it != object.end() && allText; ++it) {
            allText = it.value().isString();
            if (allText) fields.insert(it.key(), it.value().toString());
        }
        if (allText) b.hiddenFields = fields;
    }
    b.startTime = in.required<QDateTime>("start_time"_L1);
    b.endTime = in.required<QDateTime>("end_time"_L1);
    b.status = in.required<QString>("status"_L1);
    b.meetingUrl = in.tolerant<QString>("meeting_url"_L1);
    b.assignedHostId = in.tolerant<QUuid>("assigned_host_id"_L1);
    b.cancelToken = in.tolerant<QString>("cancel_token"_L1);
    b.createdAt = in.tolerant<QDateTime>("created_at"_L1);
    b.updatedAt = in.tolerant<QDateTime>("updated_at"_L1);
    return b;
}

void Booking::toJson(JsonOut& out) const { writeFields(out, true); }

void Booking::toSnapshotJson(JsonOut& out) const { writeFields(out, false); }

void Booking::writeFields(JsonOut& out, bool withSecret) const {
    out.write("id"_L1, id);
    out.write("booking_link_id"_L1, bookingLinkId);
    out.write("guest_name"_L1, guestName);
    out.write("guest_email"_L1, guestEmail);
    out.writeIfPresent("guest_phone"_L1, guestPhone);
    out.writeIfPresent("guest_notes"_L1, guestNotes);
    out.write("guest_timezone"_L1, guestTimezone);
    QJsonObject answerObject;
    for (auto it = answers.cbegin(); it != answers.cend(); ++it)
        answerObject.insert(it.key(), JsonCoder<BookingAnswer>::encode(it.value(), out.options()));
    out.writeRaw("answers"_L1, answerObject);
    QJsonObject hiddenObject;
    for (auto it = hiddenFields.cbegin(); it != hiddenFields.cend(); ++it) hiddenObject.insert(it.key(), it.value());
    out.writeRaw("hidden_fields"_L1, hiddenObject);
    out.write("start_time"_L1, startTime);
    out.write("end_time"_L1, endTime);
    out.write("status"_L1, status);
    out.writeIfPresent("meeting_url"_L1, meetingUrl);
    out.writeIfPresent("assigned_host_id"_L1, assignedHostId);
    if (withSecret) out.writeIfPresent("cancel_token"_L1, cancelToken);
    out.writeIfPresent("created_at"_L1, createdAt);
    out.writeIfPresent("updated_at"_L1, updatedAt);
}

size_t qHash(const Booking& v, size_t seed) {
    Hasher h(seed);
    h.add(v.id).add(v.bookingLinkId).add(v.guestName).add(v.guestEmail).add(v.guestPhone).add(v.guestNotes).add(v.guestTimezone);
    // Maps keep their keys sorted, so equal maps feed the same sequence.
    h.addWord(size_t(v.answers.size()));
    for (auto it = v.answers.cbegin(); it != v.answers.cend(); ++it) h.add(it.key()).add(it.value());
    h.addWord(size_t(v.hiddenFields.size()));
    for (auto it = v.hiddenFields.cbegin(); it != v.hiddenFields.cend(); ++it) h.add(it.key()).add(it.value());
    return h.add(v.startTime).add(v.endTime).add(v.status).add(v.meetingUrl).add(v.assignedHostId).add(v.cancelToken)
        .add(v.createdAt).add(v.updatedAt)
        .result();
}

}  // namespace velmora
