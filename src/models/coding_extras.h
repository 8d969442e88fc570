#pragma once
// What a few records need while they decode or encode, beyond the JSON itself.
//
// Some rows may lack a creation time, which then reads as the moment of decoding, and items
// kept inside JSON columns get fresh ids every time they are read. Decoders ask
// decodingNow() / decodingNewUuid(); tests pin both with a DecodingSourcesOverride.
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <concepts>
#include <functional>
#include <stdexcept>

#include "foundation/json_coding.h"

namespace velmora {

QDateTime decodingNow();
QUuid decodingNewUuid();

// Redirects decodingNow() and decodingNewUuid() on this thread for the lifetime of the
// object; an empty function leaves that source as it was. Overrides nest.
class DecodingSourcesOverride {
public:
    DecodingSourcesOverride(std::function<QDateTime()> now, std::function<QUuid()> newUuid = {});
    ~DecodingSourcesOverride();
    DecodingSourcesOverride(const DecodingSourcesOverride&) = delete;
    DecodingSourcesOverride& operator=(const DecodingSourcesOverride&) = delete;

private:
    std::function<QDateTime()> previousNow_;
    std::function<QUuid()> previousNewUuid_;
};

// A value that this version refuses to write (for example a rule step of a kind it does not
// know). `value` is the offending raw value, `description` the sentence shown to people.
class JsonEncodeError : public std::runtime_error {
public:
    JsonEncodeError(QString value, QString description);
    const QString& value() const { return value_; }
    const QString& description() const { return description_; }

private:
    QString value_;
    QString description_;
};

// Records that are only ever read (replies of edge functions) decode like any other record
// inside lists and nested objects, without pretending to have a JSON form of their own.
template <class T>
concept JsonDecodeOnly = !JsonRecord<T> && requires(const JsonIn& in) {
    { T::fromJson(in) } -> std::same_as<T>;
};
template <JsonDecodeOnly T>
struct JsonCoder<T> {
    static T decode(const QJsonValue& v, const JsonPath& at) {
        if (!v.isObject()) throwDecodeError(at, QStringLiteral("Expected to decode Dictionary but found ") + jsonTypeName(v));
        return T::fromJson(JsonIn(v.toObject(), &at));
    }
};

}  // namespace velmora
