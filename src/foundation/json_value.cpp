#include "foundation/json_value.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cstring>

namespace velmora {

JSONValue JSONValue::fromQt(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Bool: return boolean(value.toBool());
    case QJsonValue::Double: return number(value.toDouble());
    case QJsonValue::String: return string(value.toString());
    case QJsonValue::Array: {
        const QJsonArray source = value.toArray();
        Array out;
        out.reserve(source.size());
        for (const QJsonValue& element : source) out.append(fromQt(element));
        return array(std::move(out));
    }
    case QJsonValue::Object: {
        const QJsonObject source = value.toObject();
        Object out;
        for (auto it = source.begin(); it != source.end(); ++it) out.insert(it.key(), fromQt(it.value()));
        return object(std::move(out));
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined: break;
    }
    return null();
}

QJsonValue JSONValue::toQt() const {
    return std::visit(
        [](const auto& v) -> QJsonValue {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Null>) {
                return QJsonValue::Null;
            } else if constexpr (std::is_same_v<T, Array>) {
                QJsonArray out;
                for (const JSONValue& element : v) out.append(element.toQt());
                return out;
            } else if constexpr (std::is_same_v<T, Object>) {
                QJsonObject out;
                for (auto it = v.begin(); it != v.end(); ++it) out.insert(it.key(), it.value().toQt());
                return out;
            } else {
                return QJsonValue(v);
            }
        },
        value_);
}

namespace {
QString canonical(const QString& s) { return s.normalized(QString::NormalizationForm_C); }
}  // namespace

bool operator==(const JSONValue& a, const JSONValue& b) {
    if (a.value_.index() != b.value_.index()) return false;
    if (const auto* s = a.asString()) {
        const QString& t = *b.asString();
        return *s == t || canonical(*s) == canonical(t);
    }
    if (const auto* o = a.asObject()) {
        const auto& other = *b.asObject();
        if (o->size() != other.size()) return false;
        for (auto it = o->begin(); it != o->end(); ++it) {
            auto found = other.find(it.key());
            if (found == other.end()) {
                // Keys compare by canonical equivalence too.
                bool matched = false;
                for (auto jt = other.begin(); jt != other.end() && !matched; ++jt)
                    matched = canonical(jt.key()) == canonical(it.key()) && jt.value() == it.value();
                if (!matched) return false;
            } else if (!(found.value() == it.value())) {
                return false;
            }
        }
        return true;
    }
    return a.value_ == b.value_;  // double == keeps IEEE semantics (NaN != NaN, 0 == -0)
}

size_t qHash(const JSONValue& value, size_t seed) {
    return std::visit(
        [seed](const auto& v) -> size_t {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, JSONValue::Null>) {
                return QtPrivate::QHashCombine{}(seed, size_t(0));
            } else if constexpr (std::is_same_v<T, bool>) {
                return QtPrivate::QHashCombine{}(QtPrivate::QHashCombine{}(seed, size_t(1)), size_t(v ? 1 : 0));
            } else if constexpr (std::is_same_v<T, double>) {
                const double d = v == 0.0 ? 0.0 : v;
                quint64 bits;
                std::memcpy(&bits, &d, sizeof bits);
                return QtPrivate::QHashCombine{}(QtPrivate::QHashCombine{}(seed, size_t(2)), size_t(bits));
            } else if constexpr (std::is_same_v<T, QString>) {
                return QtPrivate::QHashCombine{}(QtPrivate::QHashCombine{}(seed, size_t(3)), qHash(canonical(v), 0));
            } else if constexpr (std::is_same_v<T, JSONValue::Array>) {
                size_t h = QtPrivate::QHashCombine{}(QtPrivate::QHashCombine{}(seed, size_t(4)), size_t(v.size()));
                for (const JSONValue& element : v) h = qHash(element, h);
                return h;
            } else {
                // Order-independent: each entry hashed from the same starting state, then xor-ed.
                const size_t start = QtPrivate::QHashCombine{}(seed, size_t(5));
                size_t acc = 0;
                for (auto it = v.begin(); it != v.end(); ++it)
                    acc ^= qHash(it.value(), QtPrivate::QHashCombine{}(start, qHash(canonical(it.key()), 0)));
                return QtPrivate::QHashCombine{}(start, acc);
            }
        },
        value.value_);
}

namespace {
JSONValue fromNode(JsonNode v) {
    switch (v.kind()) {
    case JsonNode::Kind::boolean: return JSONValue::boolean(v.toBool());
    case JsonNode::Kind::number: return JSONValue::number(v.toDouble());
    case JsonNode::Kind::string: return JSONValue::string(v.toString());
    case JsonNode::Kind::array: {
        JSONValue::Array out;
        out.reserve(v.size());
        for (const JsonNode element : v.elements()) out.append(fromNode(element));
        return JSONValue::array(std::move(out));
    }
    case JsonNode::Kind::object: {
        JSONValue::Object out;
        for (const auto& member : v.members()) out.insert(member.key().toString(), fromNode(member.value()));
        return JSONValue::object(std::move(out));
    }
    case JsonNode::Kind::null:
    case JsonNode::Kind::missing: break;
    }
    return JSONValue::null();
}
}  // namespace

JSONValue JsonCoder<JSONValue>::decode(JsonNode v, const JsonPath& at) {
    if (v.isMissing()) throwDecodeError(at, QStringLiteral("Unsupported JSON value"));
    return fromNode(v);
}

void JsonCoder<JSONValue>::encode(const JSONValue& v, JsonWriter& out) {
    if (const bool* b = v.asBool()) {
        out.boolean(*b);
    } else if (const double* d = v.asNumber()) {
        out.number(*d);
    } else if (const QString* s = v.asString()) {
        out.string(*s);
    } else if (const JSONValue::Array* a = v.asArray()) {
        out.beginArray();
        for (const JSONValue& element : *a) encode(element, out);
        out.endArray();
    } else if (const JSONValue::Object* o = v.asObject()) {
        out.beginObject();
        for (auto it = o->begin(); it != o->end(); ++it) {
            out.key(it.key());
            encode(it.value(), out);
        }
        out.endObject();
    } else {
        out.null();
    }
}

}  // namespace velmora
