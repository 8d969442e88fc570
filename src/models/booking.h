#pragma once
// One meeting a guest booked through a booking link.
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"
#include "models/booking_form.h"

namespace velmora {

struct Booking {
    QUuid id;
    QUuid bookingLinkId;
    QString guestName;
    QString guestEmail;
    std::optional<QString> guestPhone;
    std::optional<QString> guestNotes;
    QString guestTimezone = QStringLiteral("Europe/Rome");  // IANA identifier
    QMap<QString, BookingAnswer> answers;  // by question id
    QMap<QString, QString> hiddenFields;    // by parameter name (hidden-field keys and utm_ tags)
    QDateTime startTime;
    QDateTime endTime;
    QString status;  // "cancelled" for a called-off booking; anything else is live
    std::optional<QString> meetingUrl;
    std::optional<QUuid> assignedHostId;
    std::optional<QString> cancelToken;  // token of the guest's cancel and reschedule pages
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    bool isCancelled() const { return status == QLatin1StringView("cancelled"); }
    // The guest's reschedule page under the web service's base address; none without a token.
    std::optional<QString> rescheduleLink(const QString& webBaseAddress) const;

    static Booking fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    // The copy kept in snapshots: everything but the cancel token.
    void toSnapshotJson(JsonOut& out) const;
    friend bool operator==(const Booking&, const Booking&) = default;

private:
    void writeFields(JsonOut& out, bool withSecret) const;
};
size_t qHash(const Booking& value, size_t seed = 0);

}  // namespace velmora
