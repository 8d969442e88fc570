#include "models/booking_form.h"

#include <QJsonArray>
#include <QLocale>
#include <QStringList>

#include <cmath>

#include "foundation/hashing.h"
#include "foundation/uuid_text.h"
#include "models/decoding_context.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {
QString freshId() { return uuidUpper(decodingNewUuid()); }
}  // namespace

BookingQuestion BookingQuestion::fromJson(const JsonIn& in) {
    const auto id = in.optional<QString>("id"_L1);
    return {
        .id = id ? *id : freshId(),
        .label = in.defaulted<QString>("label"_L1, QString()),
        .type = in.defaulted<BookingQuestionType>("type"_L1, BookingQuestionType::shortText),
        .required = in.defaulted<bool>("required"_L1, false),
        .options = in.defaulted<QList<QString>>("options"_L1, {}),
    };
}

void BookingQuestion::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("label"_L1, label);
    out.write("type"_L1, type);
    out.write("required"_L1, required);
    out.write("options"_L1, options);
}

size_t qHash(const BookingQuestion& v, size_t seed) {
    return Hasher(seed).add(v.id).add(v.label).add(v.type).add(v.required).add(v.options).result();
}

QString BookingAnswer::displayText() const {
    return kind == Kind::text ? text : choices.join(u", "_s);
}

BookingAnswer BookingAnswer::fromJsonValue(const QJsonValue& value) {
    if (value.isArray()) {
        QList<QString> picked;
        for (const QJsonValue& element : value.toArray()) {
            if (!element.isString()) return fromText(QString());
            picked.append(element.toString());
        }
        return fromChoices(picked);
    }
    if (value.isString()) return fromText(value.toString());
    if (value.isDouble()) {
        // A whole number is read exactly first: through a double, one above 2^53 would be rounded.
        const qint64 whole = value.toInteger();
        const double d = value.toDouble();
        if (whole != 0 || d == 0) return fromText(QString::number(whole));
        if (std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
            return fromText(QString::number(static_cast<qint64>(d)));
        return fromText(QString::number(d, 'g', QLocale::FloatingPointShortest));
    }
    if (value.isBool()) return fromText(value.toBool() ? u"Yes"_s : u"No"_s);
    return fromText(QString());
}

QJsonValue JsonCoder<BookingAnswer>::encode(const BookingAnswer& v, const JsonEncodeOptions&) {
    if (v.kind == BookingAnswer::Kind::choices) return QJsonArray::fromStringList(v.choices);
    return v.text;
}

void JsonCoder<BookingAnswer>::encode(const BookingAnswer& v, JsonWriter& out) {
    if (v.kind == BookingAnswer::Kind::choices) JsonCoder<QList<QString>>::encode(v.choices, out);
    else out.string(v.text);
}

size_t qHash(const BookingAnswer& v, size_t seed) {
    Hasher h(seed);
    if (v.kind == BookingAnswer::Kind::text) return h.addWord(0).add(v.text).result();
    return h.addWord(1).add(v.choices).result();
}

BookingHiddenField BookingHiddenField::fromJson(const JsonIn& in) {
    return {
        .key = in.defaulted<QString>("key"_L1, QString()),
        .label = in.defaulted<QString>("label"_L1, QString()),
        .default_ = in.defaulted<QString>("default"_L1, QString()),
    };
}

void BookingHiddenField::toJson(JsonOut& out) const {
    out.write("key"_L1, key);
    out.write("label"_L1, label);
    out.write("default"_L1, default_);
}

size_t qHash(const BookingHiddenField& v, size_t seed) {
    return Hasher(seed).add(v.key).add(v.label).add(v.default_).result();
}

const QList<BookingReminder::Preset>& BookingReminder::presets() {
    static const QList<Preset> list{
        {15, u"15 minutes before"_s}, {30, u"30 minutes before"_s}, {60, u"1 hour before"_s},  {120, u"2 hours before"_s},
        {180, u"3 hours before"_s},   {360, u"6 hours before"_s},   {720, u"12 hours before"_s}, {1440, u"1 day before"_s},
        {2880, u"2 days before"_s},   {4320, u"3 days before"_s},   {10080, u"1 week before"_s},
    };
    return list;
}

QList<BookingReminder> BookingReminder::defaults() {
    BookingReminder dayBefore{.id = freshId(), .offsetMinutes = 1440};
    BookingReminder hourBefore{.id = freshId(), .offsetMinutes = 60};
    return {dayBefore, hourBefore};
}

QString BookingReminder::offsetLabel(qint64 minutes) {
    for (const Preset& preset : presets())
        if (preset.minutes == minutes) return preset.label;
    return QString::number(minutes) + u" minutes before"_s;
}

BookingReminder BookingReminder::fromJson(const JsonIn& in) {
    const auto id = in.optional<QString>("id"_L1);
    return {
        .id = id ? *id : freshId(),
        .offsetMinutes = in.defaulted<qint64>("offset_minutes"_L1, 1440),
        .channel = in.defaulted<BookingReminderChannel>("channel"_L1, BookingReminderChannel::both),
        .medium = in.defaulted<BookingReminderMedium>("medium"_L1, BookingReminderMedium::email),
        .subject = in.optional<QString>("subject"_L1),
        .body = in.optional<QString>("body"_L1),
    };
}

void BookingReminder::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("channel"_L1, channel);
    out.write("medium"_L1, medium);
    out.writeIfPresent("subject"_L1, subject);
    out.writeIfPresent("body"_L1, body);
    out.write("offset_minutes"_L1, offsetMinutes);
}

size_t qHash(const BookingReminder& v, size_t seed) {
    return Hasher(seed).add(v.id).add(v.offsetMinutes).add(v.channel).add(v.medium).add(v.subject).add(v.body).result();
}

}  // namespace velmora
