#pragma once
// JSONValue: any JSON document as a value, compared and hashed structurally, so records that
// hold free-form JSON (rich notes, transcripts, answers) stay comparable field by field.
#include <QHash>
#include <QMap>
#include <QList>
#include <QString>

#include <memory>
#include <variant>

#include "foundation/json_coding.h"

namespace velmora {

class JSONValue {
public:
    using Array = QList<JSONValue>;
    using Object = QMap<QString, JSONValue>;  // keys unique; order carries no meaning
    struct Null {
        friend bool operator==(Null, Null) { return true; }
    };

    JSONValue() : value_(Null{}) {}  // null
    static JSONValue null() { return {}; }
    static JSONValue boolean(bool b) { return JSONValue(b); }
    static JSONValue number(double d) { return JSONValue(d); }
    static JSONValue string(QString s) { return JSONValue(std::move(s)); }
    static JSONValue array(Array a) { return JSONValue(std::move(a)); }
    static JSONValue object(Object o) { return JSONValue(std::move(o)); }

    bool isNull() const { return std::holds_alternative<Null>(value_); }
    const bool* asBool() const { return std::get_if<bool>(&value_); }
    const double* asNumber() const { return std::get_if<double>(&value_); }
    const QString* asString() const { return std::get_if<QString>(&value_); }
    const Array* asArray() const { return std::get_if<Array>(&value_); }
    const Object* asObject() const { return std::get_if<Object>(&value_); }

    // Conversions to and from Qt's JSON values; fromQt never fails (Undefined reads as null).
    static JSONValue fromQt(const QJsonValue& value);
    QJsonValue toQt() const;

    // Structural equality: numbers by IEEE comparison (0 == -0, NaN never equal), strings by
    // canonical equivalence, objects ignoring key order; true never equals 1.
    friend bool operator==(const JSONValue& a, const JSONValue& b);
    friend size_t qHash(const JSONValue& value, size_t seed);

private:
    template <class T>
    explicit JSONValue(T v) : value_(std::move(v)) {}
    std::variant<Null, bool, double, QString, Array, Object> value_;
};

size_t qHash(const JSONValue& value, size_t seed = 0);

template <>
struct JsonCoder<JSONValue> {
    static JSONValue decode(JsonNode v, const JsonPath& at);
    static void encode(const JSONValue& v, JsonWriter& out);
};

}  // namespace velmora
