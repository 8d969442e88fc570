#pragma once
// What a booking link asks and sends around a booking: extra questions and the guest's answers,
// hidden fields carried in the link's address, and reminders before the meeting.
#include <QList>
#include <QString>

#include "foundation/json_coding.h"

namespace velmora {

enum class BookingQuestionType { shortText, longText, singleSelect, multiSelect };
enum class BookingReminderChannel { guest, host, both };
enum class BookingReminderMedium { email, sms };

template <>
struct EnumTable<BookingQuestionType> {
    static constexpr std::array values{EnumCase{BookingQuestionType::shortText, "short_text"},
                                       EnumCase{BookingQuestionType::longText, "long_text"},
                                       EnumCase{BookingQuestionType::singleSelect, "single_select"},
                                       EnumCase{BookingQuestionType::multiSelect, "multi_select"}};
    static constexpr BookingQuestionType fallback = BookingQuestionType::shortText;
};
template <>
struct EnumTable<BookingReminderChannel> {
    static constexpr std::array values{EnumCase{BookingReminderChannel::guest, "guest"}, EnumCase{BookingReminderChannel::host, "host"},
                                       EnumCase{BookingReminderChannel::both, "both"}};
    static constexpr BookingReminderChannel fallback = BookingReminderChannel::both;
};
template <>
struct EnumTable<BookingReminderMedium> {
    static constexpr std::array values{EnumCase{BookingReminderMedium::email, "email"}, EnumCase{BookingReminderMedium::sms, "sms"}};
    static constexpr BookingReminderMedium fallback = BookingReminderMedium::email;
};

struct BookingQuestion {
    QString id;  // answers are filed under it; a fresh upper-case UUID text when the JSON has none
    QString label;
    BookingQuestionType type = BookingQuestionType::shortText;
    bool required = false;
    QList<QString> options;

    static BookingQuestion fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const BookingQuestion&, const BookingQuestion&) = default;
};
size_t qHash(const BookingQuestion& value, size_t seed = 0);

// A guest's answer: one text, or several picked options.
struct BookingAnswer {
    enum class Kind { text, choices };
    Kind kind = Kind::text;
    QString text;
    QList<QString> choices;

    static BookingAnswer fromText(QString t) { return {Kind::text, std::move(t), {}}; }
    static BookingAnswer fromChoices(QList<QString> c) { return {Kind::choices, {}, std::move(c)}; }
    // The text, or the choices joined with ", ".
    QString displayText() const;
    // Reads any JSON value; never fails (numbers and Booleans become text).
    static BookingAnswer fromJsonValue(const QJsonValue& value);

    friend bool operator==(const BookingAnswer&, const BookingAnswer&) = default;
};
size_t qHash(const BookingAnswer& value, size_t seed = 0);

template <>
struct JsonCoder<BookingAnswer> {
    static BookingAnswer decode(JsonNode v, const JsonPath&) { return BookingAnswer::fromJsonValue(v.toQt()); }
    // Qt's form, for bodies built by hand.
    static QJsonValue encode(const BookingAnswer& v, const JsonEncodeOptions& options);
    static void encode(const BookingAnswer& v, JsonWriter& out);
};

struct BookingHiddenField {
    QString key;  // the parameter name in the link's address
    QString label;
    QString default_;

    static BookingHiddenField fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const BookingHiddenField&, const BookingHiddenField&) = default;
};
size_t qHash(const BookingHiddenField& value, size_t seed = 0);

struct BookingReminder {
    struct Preset {
        qint64 minutes;
        QString label;
    };

    QString id;
    qint64 offsetMinutes = 1440;  // before the meeting's start
    BookingReminderChannel channel = BookingReminderChannel::both;
    BookingReminderMedium medium = BookingReminderMedium::email;
    std::optional<QString> subject;
    std::optional<QString> body;

    static const QList<Preset>& presets();
    // A day before and an hour before, by e-mail to both sides, with fresh ids.
    static QList<BookingReminder> defaults();
    static QString offsetLabel(qint64 minutes);

    static BookingReminder fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const BookingReminder&, const BookingReminder&) = default;
};
size_t qHash(const BookingReminder& value, size_t seed = 0);

}  // namespace velmora
