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
//
// The fast paths run on bytes: decodeJsonBytes parses with simdjson and reads fields straight
// from the parsed document (JsonDocument, JsonNode); encodeJsonBytes writes JSON text
// directly (JsonWriter). decodeJson/encodeJson keep Qt's values for callers that build or
// take apart a QJsonObject by hand.

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QUuid>

#include <concepts>
#include <memory>
#include <string_view>
#include <optional>
#include <stdexcept>
#include <vector>

#include "foundation/backend_date.h"
#include "foundation/enum_table.h"
#include "foundation/json_document.h"
#include "foundation/json_writer.h"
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

class JsonIn;
class JsonOut;

// How one C++ type reads from and writes to a single JSON value:
//   static T decode(JsonNode value, const JsonPath& at);
//   static void encode(const T& value, JsonWriter& out);
// Specialised below for the scalar types, lists and records; records get it for free from
// fromJson/toJson.
template <class T, class Enable = void>
struct JsonCoder;

template <class T>
concept JsonRecord = requires(const JsonIn& in, const T& value, JsonOut& out) {
    { T::fromJson(in) } -> std::same_as<T>;
    value.toJson(out);
};
// A record whose copy kept on disk differs from its backend form (see JsonEncodeOptions::snapshot).
template <class T>
concept JsonSnapshotRecord = requires(const T& value, JsonOut& out) { value.toSnapshotJson(out); };

class JsonIn {
public:
    // Reads an object of Qt's (written out and parsed again: the slow path).
    explicit JsonIn(const QJsonObject& object, const JsonPath* path = nullptr);
    // Reads an object node of a parsed document, which must outlive this JsonIn.
    explicit JsonIn(JsonNode object, const JsonPath* path = nullptr)
        : object_(object), path_(path ? *path : JsonPath{}), cursor_(object.index_ + 1) {}
    JsonIn(const JsonIn& other) : object_(other.object_), path_(other.path_), cursor_(other.cursor_), owned_(other.owned_) {}
    JsonIn& operator=(const JsonIn& other);
    ~JsonIn();

    QJsonObject object() const { return object_.toQt().toObject(); }
    const JsonPath& path() const { return path_; }
    bool contains(QLatin1StringView key) const { return !find(key).isMissing(); }
    QJsonValue raw(QLatin1StringView key) const { return find(key).toQt(); }

    template <class T>
    T required(QLatin1StringView key) const {
        const JsonNode value = find(key);
        const JsonPath at = path_.member(key);
        if (value.isMissing()) throwDecodeError(at, QStringLiteral("No value associated with key"));
        if (value.isNull()) throwDecodeError(at, QStringLiteral("Expected a value but found null"));
        return JsonCoder<T>::decode(value, at);
    }

    template <class T>
    std::optional<T> optional(QLatin1StringView key) const {
        const JsonNode value = find(key);
        if (value.isMissing() || value.isNull()) return std::nullopt;
        return JsonCoder<T>::decode(value, path_.member(key));
    }

    template <class T>
    T defaulted(QLatin1StringView key, T fallback) const {
        const JsonNode value = find(key);
        if (value.isMissing() || value.isNull()) return fallback;
        return JsonCoder<T>::decode(value, path_.member(key));
    }

    template <class T>
    std::optional<T> tolerant(QLatin1StringView key) const {
        const JsonNode value = find(key);
        if (value.isMissing() || value.isNull()) return std::nullopt;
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
    // Records read their keys mostly in the order the backend sends them, so the key after
    // the last one found is tried first; any other search goes through a small hash table of
    // the object's keys, made the first time it is needed.
    JsonNode find(QLatin1StringView key) const;
    void buildIndex() const;

    JsonNode object_;
    JsonPath path_;
    mutable std::size_t cursor_ = 0;
    std::shared_ptr<const JsonDocument> owned_;  // only when made from a QJsonObject
    mutable std::unique_ptr<quint32[]> index_;   // key positions by hash; 0 marks a free slot
    mutable quint32 indexMask_ = 0;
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
    // An object of its own: take() or takeBytes() gives it once it is written.
    explicit JsonOut(JsonEncodeOptions options = {});
    // The members of the object `writer` has just opened (records nested in a value).
    explicit JsonOut(JsonWriter& writer) : writer_(&writer), start_(writer.size() - 1) {}
    JsonOut(const JsonOut&) = delete;
    JsonOut& operator=(const JsonOut&) = delete;

    const JsonEncodeOptions& options() const { return writer_->options(); }
    // The members written so far as Qt's object (parsed back: for hand-built bodies).
    QJsonObject object() const;
    // The finished object; a JsonOut of its own starts again empty.
    QJsonObject take();
    // The finished object as JSON text (a JsonOut of its own only).
    QByteArray takeBytes();

    template <class T>
    void write(QLatin1StringView key, const T& value) {
        writer_->key(key);
        JsonCoder<T>::encode(value, *writer_);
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
    void writeNull(QLatin1StringView key) {
        writer_->key(key);
        writer_->null();
    }
    void writeRaw(QLatin1StringView key, const QJsonValue& value) {
        writer_->key(key);
        writer_->value(value);
    }

private:
    std::optional<JsonWriter> own_;
    JsonWriter* writer_;
    qsizetype start_;  // where this object's "{" is in the writer's text
};

// ---- decoding and encoding whole values ------------------------------------------------

// Parses bytes (one JSON value of any kind) and decodes them: the fast path for REST replies
// and cache files. Malformed JSON is a decode error at the top level.
template <class T>
T decodeJsonBytes(const QByteArray& bytes) {
    const JsonDocument document = JsonDocument::parse(bytes);
    return JsonCoder<T>::decode(document.root(), JsonPath{});
}
template <class T>
T decodeJson(const QJsonValue& value) {
    if (value.isUndefined()) return JsonCoder<T>::decode(JsonNode{}, JsonPath{});
    const JsonDocument document = JsonDocument::fromQt(value);
    return JsonCoder<T>::decode(document.root(), JsonPath{});
}
// Writes a value as compact JSON text, members in the order the records write them.
template <class T>
QByteArray encodeJsonBytes(const T& value, JsonEncodeOptions options = {}) {
    JsonWriter out(options);
    JsonCoder<T>::encode(value, out);
    return out.take();
}
// Parses bytes into Qt's value; malformed JSON is a decode error at the top level.
QJsonValue parseJsonBytes(const QByteArray& bytes);
QByteArray jsonBytes(const QJsonValue& value);
template <class T>
QJsonValue encodeJson(const T& value, JsonEncodeOptions options = {}) {
    return parseJsonBytes(encodeJsonBytes(value, options));
}

// ---- scalar coders ---------------------------------------------------------------------

template <>
struct JsonCoder<bool> {
    static bool decode(JsonNode v, const JsonPath& at);
    static void encode(bool v, JsonWriter& out) { out.boolean(v); }
};

// Integers are exact 64-bit values: a number with a fraction (2.5) or outside the range fails.
template <>
struct JsonCoder<qint64> {
    static qint64 decode(JsonNode v, const JsonPath& at);
    static void encode(qint64 v, JsonWriter& out) { out.integer(v); }
};
template <>
struct JsonCoder<int> {
    static int decode(JsonNode v, const JsonPath& at);
    static void encode(int v, JsonWriter& out) { out.integer(v); }
};

template <>
struct JsonCoder<double> {
    static double decode(JsonNode v, const JsonPath& at);
    static void encode(double v, JsonWriter& out) { out.number(v); }
};

template <>
struct JsonCoder<QString> {
    static QString decode(JsonNode v, const JsonPath& at);
    static void encode(const QString& v, JsonWriter& out) { out.string(v); }
};

// UUIDs read in either case and are written upper-case, the backend's usual form.
template <>
struct JsonCoder<QUuid> {
    static QUuid decode(JsonNode v, const JsonPath& at);
    static void encode(const QUuid& v, JsonWriter& out) { out.uuid(v); }
};

// Instants read by the backend date rule and written in UTC with "Z".
template <>
struct JsonCoder<QDateTime> {
    static QDateTime decode(JsonNode v, const JsonPath& at);
    static void encode(const QDateTime& v, JsonWriter& out) { out.dateTime(v); }
};

// A raw JSON value passes through untouched.
template <>
struct JsonCoder<QJsonValue> {
    static QJsonValue decode(JsonNode v, const JsonPath&) { return v.toQt(); }
    static void encode(const QJsonValue& v, JsonWriter& out) { out.value(v); }
};
template <>
struct JsonCoder<QJsonObject> {
    static QJsonObject decode(JsonNode v, const JsonPath& at);
    static void encode(const QJsonObject& v, JsonWriter& out) { out.value(v); }
};

[[noreturn]] void throwTypeMismatch(const JsonPath& at, const char* expected, JsonNode found);

// Enumerations with a raw-value table: lenient ones fall back on unknown text, strict ones fail.
template <class E>
struct JsonCoder<E, std::enable_if_t<std::is_enum_v<E>>> {
    static E decode(JsonNode v, const JsonPath& at) {
        if (!v.isString()) throwTypeMismatch(at, "String", v);
        const QByteArrayView text = v.utf8();
        const std::string_view raw(text.data(), std::size_t(text.size()));
        for (const auto& c : EnumTable<E>::values)
            if (raw == c.raw) return c.value;
        if constexpr (LenientEnum<E>) {
            return EnumTable<E>::fallback;
        } else {
            throwDecodeError(at, QStringLiteral("Cannot initialize from invalid String value ") + v.toString());
        }
    }
    static void encode(E v, JsonWriter& out) { out.string(rawValue(v)); }
};

// Lists: every element must decode, or the whole list fails at that element's path.
template <class T>
struct JsonCoder<QList<T>> {
    static QList<T> decode(JsonNode v, const JsonPath& at) {
        if (!v.isArray()) throwTypeMismatch(at, "Array", v);
        QList<T> out;
        out.reserve(v.size());
        qsizetype i = 0;
        for (const JsonNode element : v.elements()) {
            const JsonPath elementPath = at.element(i++);
            if (element.isNull()) throwDecodeError(elementPath, QStringLiteral("Expected a value but found null"));
            out.append(JsonCoder<T>::decode(element, elementPath));
        }
        return out;
    }
    static void encode(const QList<T>& list, JsonWriter& out) {
        out.beginArray();
        for (const T& item : list) JsonCoder<T>::encode(item, out);
        out.endArray();
    }
};

// Records: an object read through fromJson at the value's path.
template <JsonRecord T>
struct JsonCoder<T> {
    static T decode(JsonNode v, const JsonPath& at) {
        if (!v.isObject()) throwTypeMismatch(at, "Dictionary", v);
        return T::fromJson(JsonIn(v, &at));
    }
    static void encode(const T& value, JsonWriter& out) {
        out.beginObject();
        JsonOut members(out);
        if constexpr (JsonSnapshotRecord<T>) {
            if (out.options().snapshot) value.toSnapshotJson(members);
            else value.toJson(members);
        } else {
            value.toJson(members);
        }
        out.endObject();
    }
};

// Decodes every element it can and drops the ones that fail (for lists the Parts call tolerant
// element by element); all-or-nothing tolerant lists use JsonIn::tolerant<QList<T>> instead.
template <class T>
QList<T> decodeEachTolerant(JsonNode v) {
    QList<T> out;
    if (!v.isArray()) return out;
    const JsonPath root;
    qsizetype i = 0;
    for (const JsonNode element : v.elements()) {
        try {
            out.append(JsonCoder<T>::decode(element, root.element(i++)));
        } catch (const JsonDecodeError&) {
        }
    }
    return out;
}
template <class T>
QList<T> decodeEachTolerant(const QJsonValue& v) {
    if (!v.isArray()) return {};
    const JsonDocument document = JsonDocument::fromQt(v);
    return decodeEachTolerant<T>(document.root());
}

}  // namespace velmora
