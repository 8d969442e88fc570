#pragma once
// JSON coding for backend records and local caches.
//
// A record reads itself from a `JsonIn` (a view of one JSON object at a key path) and writes
// itself to a `JsonOut`. Field reads come in four strengths:
//   required   missing or null fails the record
//   optional   missing or null gives none; a present value of the wrong type fails
//   defaulted  missing or null gives the default; a present value of the wrong type fails
//   tolerant   any failure gives none (or the default)
// Errors carry the key path of the failing value, e.g. `[3].assignees[0].profile.id`.

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QUuid>

#include <concepts>
#include <optional>
#include <stdexcept>
#include <vector>

#include "foundation/backend_date.h"
#include "foundation/enum_table.h"
#include "foundation/uuid_text.h"

namespace velmora {

// One step of the path to the value being decoded. Lives on the stack of the decoding call,
// so building a path costs nothing until an error needs its text.
struct JsonPath {
    const JsonPath* parent = nullptr;
    QLatin1StringView key;  // a member name, or empty for an array element
    qsizetype index = -1;   // an array index, or -1 for a member

    QString toString() const;  // "[3].assignees[0].profile.id"
    JsonPath member(QLatin1StringView name) const { return JsonPath{this, name, -1}; }
    JsonPath element(qsizetype i) const { return JsonPath{this, {}, i}; }
};

class JsonDecodeError : public std::runtime_error {
public:
    JsonDecodeError(QString path, QString description);
    const QString& path() const { return path_; }
    const QString& description() const { return description_; }

private:
    QString path_;
    QString description_;
};

[[noreturn]] void throwDecodeError(const JsonPath& at, const QString& description);
QString jsonTypeName(const QJsonValue& value);

enum class JsonDateStyle {
    Milliseconds,  // 2025-03-01T09:30:00.250Z: caches and REST bodies keep millisecond precision
    WholeSeconds,  // 2025-03-01T09:30:00Z: edge-function bodies
};

struct JsonEncodeOptions {
    JsonDateStyle dates = JsonDateStyle::Milliseconds;
};

class JsonIn;
class JsonOut;

// How one C++ type reads from and writes to a single JSON value. Specialised below for the
// scalar types, lists and records; records get it for free from fromJson/toJson.
template <class T, class Enable = void>
struct JsonCoder;

template <class T>
concept JsonRecord = requires(const JsonIn& in, const T& value, JsonOut& out) {
    { T::fromJson(in) } -> std::same_as<T>;
    value.toJson(out);
};

class JsonIn {
public:
    explicit JsonIn(QJsonObject object, const JsonPath* path = nullptr)
        : object_(std::move(object)), path_(path ? *path : JsonPath{}) {}

    const QJsonObject& object() const { return object_; }
    const JsonPath& path() const { return path_; }
    bool contains(QLatin1StringView key) const { return object_.contains(key); }
    QJsonValue raw(QLatin1StringView key) const { return object_.value(key); }

    template <class T>
    T required(QLatin1StringView key) const {
        const QJsonValue value = object_.value(key);
        const JsonPath at = path_.member(key);
        if (value.isUndefined()) throwDecodeError(at, QStringLiteral("No value associated with key"));
        if (value.isNull()) throwDecodeError(at, QStringLiteral("Expected a value but found null"));
        return JsonCoder<T>::decode(value, at);
    }

    template <class T>
    std::optional<T> optional(QLatin1StringView key) const {
        const QJsonValue value = object_.value(key);
        if (value.isUndefined() || value.isNull()) return std::nullopt;
        return JsonCoder<T>::decode(value, path_.member(key));
    }

    template <class T>
    T defaulted(QLatin1StringView key, T fallback) const {
        const QJsonValue value = object_.value(key);
        if (value.isUndefined() || value.isNull()) return fallback;
        return JsonCoder<T>::decode(value, path_.member(key));
    }

    template <class T>
    std::optional<T> tolerant(QLatin1StringView key) const {
        const QJsonValue value = object_.value(key);
        if (value.isUndefined() || value.isNull()) return std::nullopt;
        try {
            return JsonCoder<T>::decode(value, path_.member(key));
        } catch (const JsonDecodeError&) {
            return std::nullopt;
        }
    }

    template <class T>
    T tolerantOr(QLatin1StringView key, T fallback) const {
        auto value = tolerant<T>(key);
        return value ? std::move(*value) : std::move(fallback);
    }

    [[noreturn]] void fail(QLatin1StringView key, const QString& description) const {
        throwDecodeError(path_.member(key), description);
    }
    [[noreturn]] void fail(const QString& description) const { throwDecodeError(path_, description); }

private:
    QJsonObject object_;
    JsonPath path_;
};

// A three-state field of a patch body: left out, cleared to null, or set.
template <class T>
class PatchField {
public:
    PatchField() = default;
    static PatchField unset() { return {}; }
    static PatchField clear() { PatchField p; p.state_ = State::Clear; return p; }
    static PatchField set(T value) { PatchField p; p.state_ = State::Set; p.value_ = std::move(value); return p; }
    // An optional becomes "set" when it holds a value and "clear" when empty.
    static PatchField fromOptional(std::optional<T> value) { return value ? set(std::move(*value)) : clear(); }

    bool isUnset() const { return state_ == State::Unset; }
    bool isClear() const { return state_ == State::Clear; }
    bool isSet() const { return state_ == State::Set; }
    const T& value() const { return *value_; }

    friend bool operator==(const PatchField&, const PatchField&) = default;

private:
    enum class State { Unset, Clear, Set };
    State state_ = State::Unset;
    std::optional<T> value_;
};

class JsonOut {
public:
    explicit JsonOut(JsonEncodeOptions options = {}) : options_(options) {}

    const JsonEncodeOptions& options() const { return options_; }
    const QJsonObject& object() const { return object_; }
    QJsonObject take() { return std::move(object_); }

    template <class T>
    void write(QLatin1StringView key, const T& value) {
        object_.insert(key, JsonCoder<T>::encode(value, options_));
    }
    // Absent optionals are left out of the object.
    template <class T>
    void writeIfPresent(QLatin1StringView key, const std::optional<T>& value) {
        if (value) write(key, *value);
    }
    // Absent optionals are written as null.
    template <class T>
    void writeOrNull(QLatin1StringView key, const std::optional<T>& value) {
        if (value) write(key, *value);
        else writeNull(key);
    }
    template <class T>
    void writePatch(QLatin1StringView key, const PatchField<T>& field) {
        if (field.isSet()) write(key, field.value());
        else if (field.isClear()) writeNull(key);
    }
    void writeNull(QLatin1StringView key) { object_.insert(key, QJsonValue::Null); }
    void writeRaw(QLatin1StringView key, QJsonValue value) { object_.insert(key, std::move(value)); }

private:
    JsonEncodeOptions options_;
    QJsonObject object_;
};

// ---- decoding and encoding whole values ------------------------------------------------

template <class T>
T decodeJson(const QJsonValue& value) {
    return JsonCoder<T>::decode(value, JsonPath{});
}
template <class T>
QJsonValue encodeJson(const T& value, JsonEncodeOptions options = {}) {
    return JsonCoder<T>::encode(value, options);
}
// Parses bytes and decodes them; malformed JSON is a decode error at the top level.
QJsonValue parseJsonBytes(const QByteArray& bytes);
template <class T>
T decodeJsonBytes(const QByteArray& bytes) {
    return decodeJson<T>(parseJsonBytes(bytes));
}
QByteArray jsonBytes(const QJsonValue& value);

// ---- scalar coders ---------------------------------------------------------------------

template <>
struct JsonCoder<bool> {
    static bool decode(const QJsonValue& v, const JsonPath& at);
    static QJsonValue encode(bool v, const JsonEncodeOptions&) { return v; }
};

// Integers are exact 64-bit values: a number with a fraction (2.5) or outside the range fails.
template <>
struct JsonCoder<qint64> {
    static qint64 decode(const QJsonValue& v, const JsonPath& at);
    static QJsonValue encode(qint64 v, const JsonEncodeOptions&) { return QJsonValue(v); }
};
template <>
struct JsonCoder<int> {
    static int decode(const QJsonValue& v, const JsonPath& at);
    static QJsonValue encode(int v, const JsonEncodeOptions&) { return v; }
};

template <>
struct JsonCoder<double> {
    static double decode(const QJsonValue& v, const JsonPath& at);
    static QJsonValue encode(double v, const JsonEncodeOptions&) { return v; }
};

template <>
struct JsonCoder<QString> {
    static QString decode(const QJsonValue& v, const JsonPath& at);
    static QJsonValue encode(const QString& v, const JsonEncodeOptions&) { return v; }
};

// UUIDs read in either case and are written upper-case, the backend's usual form.
template <>
struct JsonCoder<QUuid> {
    static QUuid decode(const QJsonValue& v, const JsonPath& at);
    static QJsonValue encode(const QUuid& v, const JsonEncodeOptions&) { return uuidUpper(v); }
};

// Instants read by the backend date rule and written in UTC with "Z".
template <>
struct JsonCoder<QDateTime> {
    static QDateTime decode(const QJsonValue& v, const JsonPath& at);
    static QJsonValue encode(const QDateTime& v, const JsonEncodeOptions& options);
};

// A raw JSON value passes through untouched.
template <>
struct JsonCoder<QJsonValue> {
    static QJsonValue decode(const QJsonValue& v, const JsonPath&) { return v; }
    static QJsonValue encode(const QJsonValue& v, const JsonEncodeOptions&) { return v; }
};
template <>
struct JsonCoder<QJsonObject> {
    static QJsonObject decode(const QJsonValue& v, const JsonPath& at);
    static QJsonValue encode(const QJsonObject& v, const JsonEncodeOptions&) { return v; }
};

// Enumerations with a raw-value table: lenient ones fall back on unknown text, strict ones fail.
template <class E>
struct JsonCoder<E, std::enable_if_t<std::is_enum_v<E>>> {
    static E decode(const QJsonValue& v, const JsonPath& at) {
        if (!v.isString()) throwDecodeError(at, QStringLiteral("Expected to decode String but found ") + jsonTypeName(v));
        const QString text = v.toString();
        if constexpr (LenientEnum<E>) {
            return enumFromRawLenient<E>(text);
        } else {
            if (auto e = enumFromRaw<E>(text)) return *e;
            throwDecodeError(at, QStringLiteral("Cannot initialize from invalid String value ") + text);
        }
    }
    static QJsonValue encode(E v, const JsonEncodeOptions&) { return QString(rawValue(v)); }
};

// Lists: every element must decode, or the whole list fails at that element's path.
template <class T>
struct JsonCoder<QList<T>> {
    static QList<T> decode(const QJsonValue& v, const JsonPath& at) {
        if (!v.isArray()) throwDecodeError(at, QStringLiteral("Expected to decode Array but found ") + jsonTypeName(v));
        const QJsonArray array = v.toArray();
        QList<T> out;
        out.reserve(array.size());
        for (qsizetype i = 0; i < array.size(); ++i) {
            const QJsonValue element = array.at(i);
            const JsonPath elementPath = at.element(i);
            if (element.isNull()) throwDecodeError(elementPath, QStringLiteral("Expected a value but found null"));
            out.append(JsonCoder<T>::decode(element, elementPath));
        }
        return out;
    }
    static QJsonValue encode(const QList<T>& list, const JsonEncodeOptions& options) {
        QJsonArray array;
        for (const T& item : list) array.append(JsonCoder<T>::encode(item, options));
        return array;
    }
};

// Records: an object read through fromJson at the value's path.
template <JsonRecord T>
struct JsonCoder<T> {
    static T decode(const QJsonValue& v, const JsonPath& at) {
        if (!v.isObject()) throwDecodeError(at, QStringLiteral("Expected to decode Dictionary but found ") + jsonTypeName(v));
        return T::fromJson(JsonIn(v.toObject(), &at));
    }
    static QJsonValue encode(const T& value, const JsonEncodeOptions& options) {
        JsonOut out(options);
        value.toJson(out);
        return out.take();
    }
};

// Decodes every element it can and drops the ones that fail (for lists the Parts call tolerant
// element by element); all-or-nothing tolerant lists use JsonIn::tolerant<QList<T>> instead.
template <class T>
QList<T> decodeEachTolerant(const QJsonValue& v) {
    QList<T> out;
    if (!v.isArray()) return out;
    const QJsonArray array = v.toArray();
    const JsonPath root;
    for (qsizetype i = 0; i < array.size(); ++i) {
        try {
            out.append(JsonCoder<T>::decode(array.at(i), root.element(i)));
        } catch (const JsonDecodeError&) {
        }
    }
    return out;
}

}  // namespace velmora
