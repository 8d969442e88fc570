#pragma once
// What the booking screens compute from bookings: counts, trend and weekly bars, the list
// filter and order, search text and answer rows, and the recording of each booked call.
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/enum_table.h"
#include "models/booking.h"
#include "models/meeting_recording.h"

namespace velmora {

struct BookingLinkStats {
    struct Week {
        qint64 id = 0;  // position 0 to 7
        QString label;  // "7w" … "1w", "now"
        qint64 count = 0;
        friend bool operator==(const Week&, const Week&) = default;
    };

    qint64 total = 0;
    qint64 confirmed = 0;
    qint64 cancelled = 0;
    qint64 upcoming = 0;
    qint64 completed = 0;
    qint64 last30 = 0;
    qint64 prev30 = 0;
    std::optional<QDateTime> lastBookingAt;
    QList<Week> weekly;  // always 8 bars, oldest first

    static BookingLinkStats fromBookings(const QList<Booking>& bookings, const QDateTime& now);
    // Change of the last 30 days against the 30 before, in whole percent; none without a base.
    std::optional<qint64> trendPercent() const;

    friend bool operator==(const BookingLinkStats&, const BookingLinkStats&) = default;
};

enum class BookingListFilter { everyone, upcoming, past, cancelled };

template <>
struct EnumTable<BookingListFilter> {
    static constexpr std::array values{EnumCase{BookingListFilter::everyone, "everyone"}, EnumCase{BookingListFilter::upcoming, "upcoming"},
                                       EnumCase{BookingListFilter::past, "past"}, EnumCase{BookingListFilter::cancelled, "cancelled"}};
};

QString label(BookingListFilter filter);
bool passes(BookingListFilter filter, const Booking& booking, const QDateTime& reference);

struct BookingAnswerRow {
    QString label;
    QString value;
    bool questionRemoved = false;  // the answer's question is no longer on the link
    friend bool operator==(const BookingAnswerRow&, const BookingAnswerRow&) = default;
};

// Upcoming bookings first, soonest first; then past ones, most recent first.
bool comesBeforeInList(const Booking& a, const Booking& b, const QDateTime& reference);
// Lower-case text a search is matched against.
QString searchText(const Booking& booking, const QList<BookingQuestion>& questions);
QList<BookingAnswerRow> answerRows(const Booking& booking, const QList<BookingQuestion>& questions);

// The key under which meeting links match: trimmed, lower-case, without trailing slashes.
std::optional<QString> normalizedMeetingURL(const std::optional<QString>& url);
// For each booking with a recording on its meeting link, the one that started closest to it.
QHash<QUuid, MeetingRecording> recordingsByBooking(const QList<Booking>& bookings, const QList<MeetingRecording>& recordings);

}  // namespace velmora
