#pragma once
// Booking links: the stored link, its hosts, the editable draft the link screens work on and
// the rule that checks a draft's hosts against its type.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"
#include "models/booking_form.h"

namespace velmora {

enum class BookingLinkType { oneOnOne, collective, roundRobin };
enum class BookingLocationType { googleMeet, zoom, phone, inPerson, custom };

template <>
struct EnumTable<BookingLinkType> {
    static constexpr std::array values{EnumCase{BookingLinkType::oneOnOne, "one_on_one"}, EnumCase{BookingLinkType::collective, "collective"},
                                       EnumCase{BookingLinkType::roundRobin, "round_robin"}};
    static constexpr BookingLinkType fallback = BookingLinkType::oneOnOne;
};
template <>
struct EnumTable<BookingLocationType> {
    static constexpr std::array values{EnumCase{BookingLocationType::googleMeet, "google_meet"}, EnumCase{BookingLocationType::zoom, "zoom"},
                                       EnumCase{BookingLocationType::phone, "phone"}, EnumCase{BookingLocationType::inPerson, "in_person"},
                                       EnumCase{BookingLocationType::custom, "custom"}};
    static constexpr BookingLocationType fallback = BookingLocationType::googleMeet;
};

// Phone, in person and custom take their details from the link's locationValue.
bool needsValue(BookingLocationType type);

struct BookingLink {
    QUuid id;
    QUuid workspaceId;
    QUuid ownerId;
    BookingLinkType type = BookingLinkType::oneOnOne;
    QString slug;  // last segment of the public address
    QString title;
    std::optional<QString> description;
    qint64 durationMinutes = 30;
    qint64 bufferBeforeMinutes = 0;
    qint64 bufferAfterMinutes = 0;
    qint64 minNoticeMinutes = 0;
    qint64 maxDaysAhead = 60;
    qint64 slotGranularityMinutes = 30;
    BookingLocationType locationType = BookingLocationType::googleMeet;
    std::optional<QString> locationValue;
    bool isActive = true;
    bool phoneRequired = false;
    QList<BookingReminder> reminders;
    QList<BookingQuestion> questions;
    QList<BookingHiddenField> hiddenFields;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    static BookingLink fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const BookingLink&, const BookingLink&) = default;
};
size_t qHash(const BookingLink& value, size_t seed = 0);

struct BookingLinkHost {
    QUuid userId;
    qint64 weight = 1;  // share of a round-robin rotation, as a proportion of the total

    static BookingLinkHost fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const BookingLinkHost&, const BookingLinkHost&) = default;
};
size_t qHash(const BookingLinkHost& value, size_t seed = 0);

struct BookingLinkDraft {
    QString title;
    QString slug;
    std::optional<QString> description;
    BookingLinkType type = BookingLinkType::oneOnOne;
    qint64 durationMinutes = 30;
    qint64 bufferBeforeMinutes = 0;
    qint64 bufferAfterMinutes = 0;
    qint64 minNoticeMinutes = 60;
    qint64 maxDaysAhead = 60;
    qint64 slotGranularityMinutes = 30;
    BookingLocationType locationType = BookingLocationType::googleMeet;
    std::optional<QString> locationValue;
    bool isActive = true;
    bool phoneRequired = false;
    QList<BookingReminder> reminders;
    QList<BookingQuestion> questions;
    QList<BookingHiddenField> hiddenFields;
    std::optional<QUuid> ownerId;
    QList<BookingLinkHost> hosts;

    // A new link's form, with the default reminders (fresh ids each time).
    static BookingLinkDraft makeNew();
    // A form for editing or copying a stored link; hosts are loaded separately.
    static BookingLinkDraft fromLink(const BookingLink& link);

    // Why the hosts do not fit the type, or none when they fit.
    std::optional<QString> hostProblem() const;

    friend bool operator==(const BookingLinkDraft&, const BookingLinkDraft&) = default;
};

}  // namespace velmora
