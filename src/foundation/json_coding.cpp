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

namespace {
[[noreturn]] void typeMismatch(const JsonPath& at, const char* expected, const QJsonValue& v) {
    throwDecodeError(at, QStringLiteral("Expected to decode %1 but found %2").arg(QLatin1StringView(expected), jsonTypeName(v)));
}
}  // namespace

QJsonValue parseJsonBytes(const QByteArray& bytes) {
    // Wrap so that scalar documents parse too (QJsonDocument only takes arrays and objects).
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::NoError) return doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    doc = QJsonDocument::fromJson("[" + bytes + "]", &error);
    if (error.error == QJsonParseError::NoError && doc.array().size() == 1) return doc.array().at(0);
    throw JsonDecodeError(QString(), QStringLiteral("The given data was not valid JSON."));
}

QByteArray jsonBytes(const QJsonValue& value) {
    if (value.isObject()) return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray()) return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

bool JsonCoder<bool>::decode(const QJsonValue& v, const JsonPath& at) {
    if (!v.isBool()) typeMismatch(at, "Bool", v);
    return v.toBool();
}

qint64 JsonCoder<qint64>::decode(const QJsonValue& v, const JsonPath& at) {
    if (!v.isDouble()) typeMismatch(at, "Int", v);
    // QJsonValue keeps integers that fit exactly; toInteger fails for fractions and overflow.
    const QVariant variant = v.toVariant();
    if (variant.typeId() == QMetaType::LongLong) return variant.toLongLong();
    const double d = v.toDouble();
    if (std::trunc(d) != d || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
        throwDecodeError(at, QStringLiteral("Parsed JSON number <%1> does not fit in Int.").arg(d));
    return static_cast<qint64>(d);
}

int JsonCoder<int>::decode(const QJsonValue& v, const JsonPath& at) {
    const qint64 wide = JsonCoder<qint64>::decode(v, at);
    if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max())
        throwDecodeError(at, QStringLiteral("Parsed JSON number <%1> does not fit in Int32.").arg(wide));
    return int(wide);
}

double JsonCoder<double>::decode(const QJsonValue& v, const JsonPath& at) {
    if (!v.isDouble()) typeMismatch(at, "Double", v);
    return v.toDouble();
}

QString JsonCoder<QString>::decode(const QJsonValue& v, const JsonPath& at) {
    if (!v.isString()) typeMismatch(at, "String", v);
    return v.toString();
}

QUuid JsonCoder<QUuid>::decode(const QJsonValue& v, const JsonPath& at) {
    if (!v.isString()) typeMismatch(at, "String", v);
    const QString text = v.toString();
    if (auto id = parseUuid(text)) return *id;
    throwDecodeError(at, QStringLiteral("Attempted to decode UUID from invalid UUID string."));
}

QDateTime JsonCoder<QDateTime>::decode(const QJsonValue& v, const JsonPath& at) {
    if (!v.isString()) typeMismatch(at, "String", v);
    const QString text = v.toString();
    if (auto t = tryParseBackendDate(text)) return *t;
    throwDecodeError(at, QStringLiteral("Unrecognised date format: ") + text);
}

QJsonValue JsonCoder<QDateTime>::encode(const QDateTime& v, const JsonEncodeOptions& options) {
    return options.dates == JsonDateStyle::WholeSeconds ? formatBackendDate(v) : formatBackendDateMillis(v);
}

QJsonObject JsonCoder<QJsonObject>::decode(const QJsonValue& v, const JsonPath& at) {
    if (!v.isObject()) typeMismatch(at, "Dictionary", v);
    return v.toObject();
}

}  // namespace velmora
