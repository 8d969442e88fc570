#pragma once
// The event-sentence reader's values: what a sentence typed on a drawn block (or a one-line
// change to an event) is read against, the spans it recognises and the facts it says.
//
// Everything here is a plain value. Offsets (Span::s, Span::e, Pending::s) are UTF-16 code
// units into the sentence as typed, the units of QString, so highlighting, cutting and editing
// count alike. Weekdays of repeat rules are 0 = Sunday … 6 = Saturday; the calendar's own
// weekday (Calendar::weekday) is 1 = Sunday … 7 = Saturday.
#include <QDateTime>
#include <QHashFunctions>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <array>
#include <optional>
#include <source_location>

#include "foundation/calendar.h"
#include "foundation/clock.h"
#include "foundation/enum_table.h"
#include "models/block_draft.h"

namespace velmora::QuickSentence {

// A person the sentence can invite: a teammate or an outside contact.
struct Contact {
    QUuid id;
    QString handle;  // written after "@"; held in lower case (see handleKey)
    QString name;    // the name shown
    QString email;
    bool outside = false;  // not a member of the workspace
    std::optional<QString> fullName;
    friend bool operator==(const Contact&, const Contact&) = default;
};

// A guest: a known contact, else a typed address, else a typed name.
struct Guest {
    std::optional<Contact> contact;
    std::optional<QString> email;  // lower-cased by the pass that made it
    std::optional<QString> name;

    // "u:" and the contact's id (upper case), else "e:" and the address, else "n:" and the
    // lower-cased name: what identifies a guest when repeats are dropped.
    QString key() const;
    // The contact's name, else the typed name, else the address before its "@", else "?".
    QString displayName() const;
    friend bool operator==(const Guest&, const Guest&) = default;
};

// An area the sentence names: an existing one, or a new one to be created (no id).
struct Area {
    std::optional<QUuid> id;
    QString name;
    QString color;  // "#3b82f6"
    bool isNew = false;
    friend bool operator==(const Area&, const Area&) = default;
};

struct Color {
    QString name;   // English
    QString it;     // Italian
    QString value;  // "#" and six lower-case hexadecimal digits
    friend bool operator==(const Color&, const Color&) = default;
};

// The video call of an event: Meet (its link is made with the event), Zoom (with or without a
// link) or any other call link.
struct Video {
    enum class Kind { meet, zoom, link };
    Kind kind = Kind::meet;
    std::optional<QString> url;  // never for meet, always for link

    static Video meet() { return {Kind::meet, std::nullopt}; }
    static Video zoom(std::optional<QString> url = std::nullopt) { return {Kind::zoom, std::move(url)}; }
    static Video link(QString url) { return {Kind::link, std::move(url)}; }

    // "Google Meet", "Zoom", or the link's host without "www." ("Link" when it has none).
    QString label() const;
    friend bool operator==(const Video&, const Video&) = default;
};

// The repeat choices of the quick draft cards, in the order they are offered.
enum class RepeatKind { never, daily, weekdays, weekly, monthly };
enum class Freq { daily, weekly, monthly };

struct Repeat {
    Freq freq = Freq::daily;
    qint64 interval = 1;  // every interval-th period
    QList<qint64> days;   // weekly rules: weekdays, 0 = Sunday … 6 = Saturday
    friend bool operator==(const Repeat&, const Repeat&) = default;
};

// How a repetition ends: on a day, after n days, weeks or months, or after a number of times.
struct EndSpan {
    enum class Kind { until, span, count };
    Kind kind = Kind::until;
    QDateTime date;  // until
    qint64 n = 0;    // span: the number of units; count: the number of times
    QChar unit;      // span: 'd', 'w' or 'm'

    static EndSpan until(QDateTime date) { return {Kind::until, std::move(date), 0, QChar()}; }
    static EndSpan span(qint64 n, QChar unit) { return {Kind::span, QDateTime(), n, unit}; }
    static EndSpan count(qint64 n) { return {Kind::count, QDateTime(), n, QChar()}; }
    friend bool operator==(const EndSpan&, const EndSpan&) = default;
};

enum class SpanKind { day, time, range, dur, allday, guest, video, repeat, ends, area, color };
inline size_t qHash(SpanKind kind, size_t seed = 0) { return ::qHash(int(kind), seed); }

// A clock range in minutes after midnight, both bounds included.
struct ClockRange {
    qint64 lowerBound = 0;
    qint64 upperBound = 0;
    friend bool operator==(const ClockRange&, const ClockRange&) = default;
};

// One recognised stretch of the sentence. It carries the payload its kind names and no other.
struct Span {
    qint64 s = 0;  // start, UTF-16 units
    qint64 e = 0;  // end, exclusive
    SpanKind kind = SpanKind::day;
    qint64 prio = 0;                  // the smaller wins an overlap
    std::optional<QDateTime> date;    // day: the start of the day
    std::optional<qint64> minute;     // time: minutes after midnight
    std::optional<ClockRange> range;  // range
    std::optional<qint64> minutes;    // dur
    QList<Guest> guests;              // guest, in typed order
    std::optional<Video> video;
    std::optional<Repeat> repeat;
    std::optional<EndSpan> ends;
    std::optional<Area> area;
    std::optional<Color> color;
    bool bare = false;  // a contact named with no "with", "@" or address before it
    friend bool operator==(const Span&, const Span&) = default;
};

// The day and times a sentence starts from: the drawn block's, or the edited event's.
struct Base {
    QDateTime day;     // any moment of the day
    qint64 start = 0;  // minutes after the start of day
    qint64 end = 0;
    friend bool operator==(const Base&, const Base&) = default;
};

// What a sentence is read against, built by the caller for each reading.
struct Context {
    QDateTime now = Clock::system().now();
    QList<Contact> contacts;  // the caller's order decides every tie
    QList<Area> areas;
    Calendar calendar = Calendar::current();
};

// What a sentence says.
struct Facts {
    QDateTime day;     // the start of the event's day
    qint64 start = 0;  // minutes after the start of day
    qint64 end = 0;    // at most 1440
    bool allDay = false;
    QList<Guest> guests;  // each once, in sentence order
    std::optional<Video> video;
    std::optional<Repeat> repeat;
    std::optional<QDateTime> until;  // the last day of the repetition
    std::optional<qint64> count;     // how many times it happens
    std::optional<Area> area;
    std::optional<Color> color;
    QString title;
    QList<Span> spans;     // the chosen spans, by start
    QList<Span> foreign;   // recognised, but of a kind the block does not use
    bool italian = false;  // write-back phrases use Italian

    bool hasSpan(SpanKind kind) const;
};

// A name or address being typed at the end of a sentence, with the contacts that complete it.
struct Pending {
    qint64 s = 0;       // where the text to replace begins
    bool at = false;    // typed after "@"
    bool mail = false;  // an address in progress
    QString prefix;
    QList<Contact> candidates;
};

// The compiled case-insensitive pattern, from the shared pattern cache. Every pattern of the
// event reader is a constant (or joined from constants and escaped words), so one that does not
// compile is a programming error: the program stops, naming the caller's file and line.
QRegularExpression regex(const QString& pattern, std::source_location where = std::source_location::current());
// The same for the few case-sensitive replacements of the title clean-up and the edits.
QRegularExpression caseSensitiveRegex(const QString& pattern,
                                      std::source_location where = std::source_location::current());

// The contact whose handle equals the lower-cased word, else (when the word has at least
// minimumPrefix characters) the first whose handle begins with it.
std::optional<Contact> contactByHandle(const QList<Contact>& contacts, const QString& word, qint64 minimumPrefix);
// The area whose lower-cased letters and digits equal the name's, else (from two characters)
// the first that begins with them. Accents count.
std::optional<Area> areaNamed(const QList<Area>& areas, const QString& name);
// The text without every scalar that is neither a letter nor a decimal digit.
QString lettersAndDigits(const QString& text);
// The pieces of the text between runs of white space.
QStringList whiteSpaceWords(const QString& text);
// Case and accents folded away, lower-cased, letters and decimal digits only: "Lunedì" and
// "lune-di" both give "lunedi". Names are compared by this key.
QString nameKey(const QString& text);

// The colour table, in look-up order.
const QList<Color>& colors();
// The span kinds each kind of drawn block uses.
const QList<SpanKind>& kindsByBlock(BlockDraft::Kind kind);
// The pattern whose match marks a phrase as Italian.
const QRegularExpression& italianWords();

size_t qHash(const Contact& value, size_t seed = 0);
size_t qHash(const Guest& value, size_t seed = 0);
size_t qHash(const Area& value, size_t seed = 0);
size_t qHash(const Color& value, size_t seed = 0);
size_t qHash(const Video& value, size_t seed = 0);
size_t qHash(const Repeat& value, size_t seed = 0);
size_t qHash(const EndSpan& value, size_t seed = 0);
size_t qHash(const ClockRange& value, size_t seed = 0);
size_t qHash(const Span& value, size_t seed = 0);
size_t qHash(const Base& value, size_t seed = 0);

}  // namespace velmora::QuickSentence

namespace velmora {
template <>
struct EnumTable<QuickSentence::RepeatKind> {
    static constexpr std::array values{
        EnumCase{QuickSentence::RepeatKind::never, "never"}, EnumCase{QuickSentence::RepeatKind::daily, "daily"},
        EnumCase{QuickSentence::RepeatKind::weekdays, "weekdays"},
        EnumCase{QuickSentence::RepeatKind::weekly, "weekly"}, EnumCase{QuickSentence::RepeatKind::monthly, "monthly"}};
};
template <>
struct EnumTable<QuickSentence::Freq> {
    static constexpr std::array values{EnumCase{QuickSentence::Freq::daily, "daily"},
                                       EnumCase{QuickSentence::Freq::weekly, "weekly"},
                                       EnumCase{QuickSentence::Freq::monthly, "monthly"}};
};
template <>
struct EnumTable<QuickSentence::SpanKind> {
    static constexpr std::array values{
        EnumCase{QuickSentence::SpanKind::day, "day"},       EnumCase{QuickSentence::SpanKind::time, "time"},
        EnumCase{QuickSentence::SpanKind::range, "range"},   EnumCase{QuickSentence::SpanKind::dur, "dur"},
        EnumCase{QuickSentence::SpanKind::allday, "allday"}, EnumCase{QuickSentence::SpanKind::guest, "guest"},
        EnumCase{QuickSentence::SpanKind::video, "video"},   EnumCase{QuickSentence::SpanKind::repeat, "repeat"},
        EnumCase{QuickSentence::SpanKind::ends, "ends"},     EnumCase{QuickSentence::SpanKind::area, "area"},
        EnumCase{QuickSentence::SpanKind::color, "color"}};
};
}  // namespace velmora
