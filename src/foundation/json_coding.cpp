#include "foundation/json_coding.h"

#include <QJsonDocument>

#include <cmath>
#include <vector>

namespace velmora {

QString JsonPath::toString() const {
    std::vector<const JsonPath*> chain;
    for (const JsonPath* p = this; p; p = p->parent)
        if (!p->key.isEmpty() || p->index >= 0) chain.push_back(p);
    QString out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if ((*it)->index >= 0) {
            out += u'[' + QString::number((*it)->index) + u']';
        } else {
            if (!out.isEmpty()) out += u'.';
            out += (*it)->key;
        }
    }
    return out;
}

JsonDecodeError::JsonDecodeError(QString path, QString description)
    : std::runtime_error((path.isEmpty() ? description : path + QStringLiteral(": ") + description).toStdString()),
      path_(std::move(path)),
      description_(std::move(description)) {}

void throwDecodeError(const JsonPath& at, const QString& description) {
    throw JsonDecodeError(at.toString(), description);
}

QString jsonTypeName(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("Bool");
    case QJsonValue::Double: return QStringLiteral("Number");
    case QJsonValue::String: return QStringLiteral("String");
    case QJsonValue::Array: return QStringLiteral("Array");
    case QJsonValue::Object: return QStringLiteral("Dictionary");
    case QJsonValue::Undefined: return QStringLiteral("nothing");
    }
    return QStringLiteral("unknown");
}

void throwTypeMismatch(const JsonPath& at, const char* expected, JsonNode found) {
    throwDecodeError(at, QStringLiteral("Expected to decode %1 but found %2").arg(QLatin1StringView(expected), found.typeName()));
}

JsonIn::JsonIn(const QJsonObject& object, const JsonPath* path)
    : JsonIn(JsonNode{}, path) {
    owned_ = std::make_shared<const JsonDocument>(JsonDocument::fromQt(object));
    object_ = owned_->root();
    cursor_ = object_.index_ + 1;
}

JsonOut::JsonOut(JsonEncodeOptions options) : own_(std::in_place, options), writer_(&*own_), start_(0) {
    own_->beginObject();
}

QJsonObject JsonOut::object() const {
    QByteArray text = writer_->bytes().sliced(start_).toByteArray();
    text += '}';
    // Qt's parser, as a QJsonObject would have it: a key written twice keeps its last value.
    return QJsonDocument::fromJson(text).object();
}

QJsonObject JsonOut::take() {
    QJsonObject out = object();
    if (own_) {
        own_->take();
        own_->beginObject();
    }
    return out;
}

QByteArray JsonOut::takeBytes() {
    Q_ASSERT(own_);
    own_->endObject();
    QByteArray out = own_->take();
    own_->beginObject();
    return out;
}

QJsonValue parseJsonBytes(const QByteArray& bytes) {
    const JsonDocument document = JsonDocument::parse(bytes);
    return document.root().toQt();
}

QByteArray jsonBytes(const QJsonValue& value) {
    JsonWriter out;
    out.value(value);
    return out.take();
}

bool JsonCoder<bool>::decode(JsonNode v, const JsonPath& at) {
    if (!v.isBool()) throwTypeMismatch(at, "Bool", v);
    return v.toBool();
}

qint64 JsonCoder<qint64>::decode(JsonNode v, const JsonPath& at) {
    if (!v.isNumber()) throwTypeMismatch(at, "Int", v);
    switch (v.numberForm()) {
    case JsonNode::NumberForm::int64: return v.toInt64();
    case JsonNode::NumberForm::uint64:
        throwDecodeError(at, QStringLiteral("Parsed JSON number <%1> does not fit in Int.").arg(v.toUInt64()));
    case JsonNode::NumberForm::floating: break;
    }
    // Written with a fraction or exponent: whole values in range still count (2.0, 1e3).
    const double d = v.toDouble();
    if (std::trunc(d) != d || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
        throwDecodeError(at, QStringLiteral("Parsed JSON number <%1> does not fit in Int.").arg(d));
    return static_cast<qint64>(d);
}

int JsonCoder<int>::decode(JsonNode v, const JsonPath& at) {
    const qint64 wide = JsonCoder<qint64>::decode(v, at);
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
        throwDecodeError(at, QStringLiteral("Parsed JSON number <%1> does not fit in Int32.").arg(wide));
    return int(wide);
}

double JsonCoder<double>::decode(JsonNode v, const JsonPath& at) {
    if (!v.isNumber()) throwTypeMismatch(at, "Double", v);
    return v.toDouble();
}

QString JsonCoder<QString>::decode(JsonNode v, const JsonPath& at) {
    if (!v.isString()) throwTypeMismatch(at, "String", v);
    return v.toString();
}

QUuid JsonCoder<QUuid>::decode(JsonNode v, const JsonPath& at) {
    if (!v.isString()) throwTypeMismatch(at, "String", v);
    if (auto id = parseUuidUtf8(v.utf8())) return *id;
    throwDecodeError(at, QStringLiteral("Attempted to decode UUID from invalid UUID string."));
}

QDateTime JsonCoder<QDateTime>::decode(JsonNode v, const JsonPath& at) {
    if (!v.isString()) throwTypeMismatch(at, "String", v);
    // Dates are short ASCII: widen them on the stack rather than through a QString.
    const QByteArrayView bytes = v.utf8();
    char16_t wide[64];
    bool ascii = bytes.size() <= qsizetype(std::size(wide));
    for (qsizetype i = 0; ascii && i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        ascii = c < 0x80;
        wide[i] = c;
    }
    const std::optional<QDateTime> t =
        ascii ? tryParseBackendDate(QStringView(wide, bytes.size())) : tryParseBackendDate(v.toString());
    if (t) return *t;
    throwDecodeError(at, QStringLiteral("Unrecognised date format: ") + v.toString());
}

QJsonObject JsonCoder<QJsonObject>::decode(JsonNode v, const JsonPath& at) {
    if (!v.isObject()) throwTypeMismatch(at, "Dictionary", v);
    return v.toQt().toObject();
}

}  // namespace velmora
