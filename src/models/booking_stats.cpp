#include "models/booking_stats.h"

#include <QStringList>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace velmora {

BookingLinkStats BookingLinkStats::fromBookings(const QList<Booking>& bookings, const QDateTime& now) {
    BookingLinkStats stats;
    std::array<qint64, 8> bars{};
    for (const Booking& booking : bookings) {
        if (booking.isCancelled()) {
            ++stats.cancelled;
        } else {
            ++stats.confirmed;
            if (booking.startTime >= now) ++stats.upcoming;
            else ++stats.completed;
        }
        if (!booking.createdAt) continue;
        const double age = double(booking.createdAt->msecsTo(now)) / 1000.0;
        if (age <= 2'592'000.0) ++stats.last30;
        else if (age <= 5'184'000.0) ++stats.prev30;
        const double week = std::floor(age / 604'800.0);
        if (week >= 0 && week <= 7) ++bars[std::size_t(7 - qint64(week))];
        if (!stats.lastBookingAt || *stats.lastBookingAt < *booking.createdAt) stats.lastBookingAt = booking.createdAt;
    }
    stats.total = bookings.size();
    for (qint64 i = 0; i < 8; ++i)
        stats.weekly.append({i, i == 7 ? u"now"_s : QString::number(7 - i) + u'w', bars[std::size_t(i)]});
    return stats;
}

std::optional<qint64> BookingLinkStats::trendPercent() const {
    if (prev30 <= 0) return std::nullopt;
    return qint64(std::round(double(last30 - prev30) / double(prev30) * 100.0));
}

QString label(BookingListFilter filter) {
    switch (filter) {
    case BookingListFilter::everyone: return u"Everyone"_s;
    case BookingListFilter::upcoming: return u"Upcoming"_s;
    case BookingListFilter::past: return u"Past"_s;
    case BookingListFilter::cancelled: return u"Cancelled"_s;
    }
    return {};
}

bool passes(BookingListFilter filter, const Booking& booking, const QDateTime& reference) {
    switch (filter) {
    case BookingListFilter::everyone: return true;
    case BookingListFilter::upcoming: return !booking.isCancelled() && booking.startTime >= reference;
    case BookingListFilter::past: return !booking.isCancelled() && booking.startTime < reference;
    case BookingListFilter::cancelled: return booking.isCancelled();
    }
    return false;
}

bool comesBeforeInList(const Booking& a, const Booking& b, const QDateTime& reference) {
    const bool aAhead = a.startTime >= reference;
    const bool bAhead = b.startTime >= reference;
    if (aAhead != bAhead) return aAhead;
    if (aAhead) return a.startTime < b.startTime;
    return a.startTime > b.startTime;
}

namespace {
QHash<QString, QString> questionLabels(const QList<BookingQuestion>& questions) {
    QHash<QString, QString> labels;
    for (const BookingQuestion& q : questions)
        if (!labels.contains(q.id)) labels.insert(q.id, q.label);
    return labels;
}
}  // namespace

QString searchText(const Booking& booking, const QList<BookingQuestion>& questions) {
    QStringList texts{booking.guestName, booking.guestEmail};
    if (booking.guestPhone) texts.append(*booking.guestPhone);
    if (booking.guestNotes) texts.append(*booking.guestNotes);
    for (auto it = booking.hiddenFields.cbegin(); it != booking.hiddenFields.cend(); ++it) texts << it.key() << it.value();
    const QHash<QString, QString> labels = questionLabels(questions);
    for (auto it = booking.answers.cbegin(); it != booking.answers.cend(); ++it)
        texts << labels.value(it.key(), it.key()) << it.value().displayText();
    return texts.join(u' ').toLower();
}

QList<BookingAnswerRow> answerRows(const Booking& booking, const QList<BookingQuestion>& questions) {
    QList<BookingAnswerRow> rows;
    if (booking.answers.isEmpty()) return rows;
    QSet<QString> questionIds;
    for (const BookingQuestion& q : questions) {
        questionIds.insert(q.id);
        const auto it = booking.answers.constFind(q.id);
        if (it == booking.answers.cend()) continue;
        const QString text = it.value().displayText();
        if (!text.trimmed().isEmpty()) rows.append({q.label, text, false});
    }
    // QMap keeps its keys in ascending order already.
    for (auto it = booking.answers.cbegin(); it != booking.answers.cend(); ++it) {
        if (questionIds.contains(it.key())) continue;
        const QString text = it.value().displayText();
        if (!text.trimmed().isEmpty()) rows.append({it.key(), text, true});
    }
    return rows;
}

std::optional<QString> normalizedMeetingURL(const std::optional<QString>& url) {
    if (!url) return std::nullopt;
    QString key = url->trimmed().toLower();
    while (key.endsWith(u'/')) key.chop(1);
    if (key.isEmpty()) return std::nullopt;
    return key;
}

QHash<QUuid, MeetingRecording> recordingsByBooking(const QList<Booking>& bookings, const QList<MeetingRecording>& recordings) {
    QHash<QString, QList<const MeetingRecording*>> groups;
    for (const MeetingRecording& recording : recordings)
        if (const auto key = normalizedMeetingURL(recording.meetingUrl)) groups[*key].append(&recording);
    QHash<QUuid, MeetingRecording> chosen;
    if (groups.isEmpty()) return chosen;
    for (const Booking& booking : bookings) {
        const auto key = normalizedMeetingURL(booking.meetingUrl);
        if (!key) continue;
        const auto group = groups.constFind(*key);
        if (group == groups.cend()) continue;
        auto distance = [&](const MeetingRecording* r) {
            if (!r->startedAt) return std::numeric_limits<double>::max();
            return std::abs(double(r->startedAt->msecsTo(booking.startTime)) / 1000.0);
        };
        const MeetingRecording* best = group->front();
        double bestDistance = distance(best);
        for (const MeetingRecording* r : *group) {
            const double d = distance(r);
            if (d < bestDistance) {
                best = r;
                bestDistance = d;
            }
        }
        chosen.insert(booking.id, *best);
    }
    return chosen;
}

}  // namespace velmora
