#include "foundation/user_defaults.h"

#include "foundation/files.h"
#include "foundation/logging.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace velmora {
namespace {

UserDefaults* installedDefaults = nullptr;

// Tags for the kinds JSON cannot tell apart by itself.
const QString kDataTag = QStringLiteral("$data");
const QString kDateTag = QStringLiteral("$date");
const QString kRealTag = QStringLiteral("$real");
const QString kDictTag = QStringLiteral("$dict");

bool isIntegerType(int type) {
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// Brings a value to the one representation the store keeps for its kind.
QVariant normalized(const QVariant& value) {
    const int type = value.typeId();
    if (type == QMetaType::Bool) {
        return value.toBool();
    }
    if (isIntegerType(type)) {
        if (type == QMetaType::ULongLong || type == QMetaType::ULong) {
            if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max())) {
                throw std::invalid_argument("user defaults: integer out of range");
            }
        }
        return qint64(value.toLongLong());
    }
    if (type == QMetaType::Double || type == QMetaType::Float) {
        return value.toDouble();
    }
    if (type == QMetaType::QString) {
        return value.toString();
    }
    if (type == QMetaType::QByteArray) {
        return value.toByteArray();
    }
    if (type == QMetaType::QDateTime) {
        const auto date = value.toDateTime();
        if (!date.isValid()) {
            throw std::invalid_argument("user defaults: invalid date");
        }
        return date.toUTC();
    }
    if (type == QMetaType::QStringList || type == QMetaType::QVariantList) {
        QVariantList list;
        for (const auto& element : value.toList()) {
            list.append(normalized(element));
        }
        return list;
    }
    if (type == QMetaType::QVariantMap || type == QMetaType::QVariantHash) {
        QVariantMap map;
        const auto source = value.toMap();
        for (auto it = source.begin(); it != source.end(); ++it) {
            map.insert(it.key(), normalized(it.value()));
        }
        return map;
    }
    if (type == QMetaType::QJsonValue || type == QMetaType::QJsonObject || type == QMetaType::QJsonArray ||
        type == QMetaType::QJsonDocument) {
        return normalized(value.toJsonValue().toVariant());
    }
    throw std::invalid_argument(std::string("user defaults: cannot store a value of type ") +
                                (value.metaType().name() ? value.metaType().name() : "unknown"));
}

QJsonValue encode(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::Double: {
        const double number = value.toDouble();
        // A whole double would read back as an integer, and JSON has no NaN or infinity.
        if (!std::isfinite(number) || (std::trunc(number) == number && std::abs(number) < 9.0e15)) {
            return QJsonObject{{kRealTag, QString::number(number, 'g', 17)}};
        }
        return number;
    }
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QByteArray:
        return QJsonObject{{kDataTag, QString::fromLatin1(value.toByteArray().toBase64())}};
    case QMetaType::QDateTime:
        return QJsonObject{{kDateTag, value.toDateTime().toString(Qt::ISODateWithMs)}};
    case QMetaType::QVariantList: {
        QJsonArray array;
        for (const auto& element : value.toList()) {
            array.append(encode(element));
        }
        return array;
    }
    case QMetaType::QVariantMap: {
        QJsonObject object;
        const auto map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            object.insert(it.key(), encode(it.value()));
        }
        // A dictionary that looks like a tag is wrapped so it reads back as a dictionary.
        if (object.size() == 1 && object.begin().key().startsWith(u'$')) {
            return QJsonObject{{kDictTag, object}};
        }
        return object;
    }
    default:
        return QJsonValue();
    }
}

QVariant decode(const QJsonValue& json);

QVariantMap decodeObject(const QJsonObject& object) {
    QVariantMap map;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const auto value = decode(it.value());
        if (value.isValid()) {
            map.insert(it.key(), value);
        }
    }
    return map;
}

QVariant decode(const QJsonValue& json) {
    switch (json.type()) {
    case QJsonValue::Bool:
        return json.toBool();
    case QJsonValue::Double: {
        // Qt keeps integers written without a fraction exact; anything else is a double.
        const auto variant = json.toVariant();
        if (isIntegerType(variant.typeId())) {
            return qint64(variant.toLongLong());
        }
        return json.toDouble();
    }
    case QJsonValue::String:
        return json.toString();
    case QJsonValue::Array: {
        QVariantList list;
        for (const auto& element : json.toArray()) {
            list.append(decode(element));
        }
        return list;
    }
    case QJsonValue::Object: {
        const auto object = json.toObject();
        if (object.size() == 1) {
            const auto key = object.begin().key();
            const auto inner = object.begin().value();
            if (key == kDataTag && inner.isString()) {
                return QByteArray::fromBase64(inner.toString().toLatin1());
            }
            if (key == kDateTag && inner.isString()) {
                auto date = QDateTime::fromString(inner.toString(), Qt::ISODateWithMs);
                return date.isValid() ? QVariant(date.toUTC()) : QVariant();
            }
            if (key == kRealTag && inner.isString()) {
                bool ok = false;
                const double number = inner.toString().toDouble(&ok);
                return ok ? QVariant(number) : QVariant();
            }
            if (key == kDictTag && inner.isObject()) {
                return decodeObject(inner.toObject());
            }
        }
        return decodeObject(object);
    }
    default:
        return {};
    }
}

}  // namespace

UserDefaults::UserDefaults(QString filePath, QObject* parent) : QObject(parent), filePath_(std::move(filePath)) {
    try {
        const auto content = readFileIfExists(filePath_);
        if (!content) {
            return;
        }
        QJsonParseError error;
        const auto document = QJsonDocument::fromJson(*content, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            qCWarning(lcFoundation) << "user defaults file is unreadable, starting empty:" << filePath_
                                    << error.errorString();
            return;
        }
        stored_ = decodeObject(document.object());
    } catch (const FileError& e) {
        qCWarning(lcFoundation) << "user defaults file cannot be read, starting empty:" << e.what();
    }
}

UserDefaults& UserDefaults::standard() {
    if (installedDefaults) {
        return *installedDefaults;
    }
    static auto* defaults = new UserDefaults(AppPaths::preferences() + QStringLiteral("/defaults.json"));
    return *defaults;
}

void UserDefaults::setStandard(UserDefaults* defaults) {
    installedDefaults = defaults;
}

void UserDefaults::registerDefaults(const QVariantMap& defaults) {
    QStringList changed;
    for (auto it = defaults.begin(); it != defaults.end(); ++it) {
        const auto before = value(it.key());
        if (it.value().isNull()) {
            registered_.remove(it.key());
        } else {
            registered_.insert(it.key(), normalized(it.value()));
        }
        if (value(it.key()) != before) {
            changed.append(it.key());
        }
    }
    for (const auto& key : changed) {
        emit valueChanged(key);
    }
}

QVariant UserDefaults::value(const QString& key) const {
    if (auto it = stored_.constFind(key); it != stored_.constEnd()) {
        return *it;
    }
    return registered_.value(key);
}

QVariant UserDefaults::storedValue(const QString& key) const {
    return stored_.value(key);
}

void UserDefaults::setValue(const QString& key, const QVariant& newValue) {
    if (newValue.isNull()) {
        remove(key);
        return;
    }
    auto value = normalized(newValue);
    if (auto it = stored_.constFind(key); it != stored_.constEnd() && *it == value && it->typeId() == value.typeId()) {
        return;
    }
    const auto before = this->value(key);
    stored_.insert(key, std::move(value));
    save();
    if (this->value(key) != before || this->value(key).typeId() != before.typeId()) {
        emit valueChanged(key);
    }
}

void UserDefaults::remove(const QString& key) {
    if (!stored_.contains(key)) {
        return;
    }
    const auto before = value(key);
    stored_.remove(key);
    save();
    if (value(key) != before || value(key).typeId() != before.typeId()) {
        emit valueChanged(key);
    }
}

void UserDefaults::save() const {
    QJsonObject object;
    for (auto it = stored_.begin(); it != stored_.end(); ++it) {
        object.insert(it.key(), encode(it.value()));
    }
    try {
        writeFileAtomically(filePath_, QJsonDocument(object).toJson(QJsonDocument::Indented));
    } catch (const FileError& e) {
        // The value stays in effect for this run; the next change tries the file again.
        qCWarning(lcFoundation) << "user defaults could not be saved:" << e.what();
    }
}

bool UserDefaults::boolean(const QString& key) const {
    const auto v = value(key);
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::LongLong:
        return v.toLongLong() != 0;
    case QMetaType::Double:
        return v.toDouble() != 0;
    case QMetaType::QString: {
        const auto text = v.toString().trimmed().toLower();
        return text == u"true" || text == u"yes" || text == u"1";
    }
    default:
        return false;
    }
}

qint64 UserDefaults::integer(const QString& key) const {
    const auto v = value(key);
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::LongLong:
        return v.toLongLong();
    case QMetaType::Double: {
        const double number = v.toDouble();
        if (!std::isfinite(number) || std::abs(number) >= 9.2e18) {
            return 0;
        }
        return qint64(number);
    }
    case QMetaType::QString: {
        bool ok = false;
        const auto text = v.toString().trimmed();
        if (const auto whole = text.toLongLong(&ok); ok) {
            return whole;
        }
        const double number = text.toDouble(&ok);
        return ok && std::isfinite(number) && std::abs(number) < 9.2e18 ? qint64(number) : 0;
    }
    default:
        return 0;
    }
}

double UserDefaults::doubleValue(const QString& key) const {
    const auto v = value(key);
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? 1.0 : 0.0;
    case QMetaType::LongLong:
    case QMetaType::Double:
        return v.toDouble();
    case QMetaType::QString: {
        bool ok = false;
        const double number = v.toString().trimmed().toDouble(&ok);
        return ok ? number : 0.0;
    }
    default:
        return 0.0;
    }
}

std::optional<QString> UserDefaults::string(const QString& key) const {
    const auto v = value(key);
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::LongLong:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 17);
    default:
        return std::nullopt;
    }
}

std::optional<QByteArray> UserDefaults::data(const QString& key) const {
    const auto v = value(key);
    return v.typeId() == QMetaType::QByteArray ? std::optional(v.toByteArray()) : std::nullopt;
}

std::optional<QDateTime> UserDefaults::date(const QString& key) const {
    const auto v = value(key);
    return v.typeId() == QMetaType::QDateTime ? std::optional(v.toDateTime()) : std::nullopt;
}

std::optional<QStringList> UserDefaults::stringArray(const QString& key) const {
    const auto v = value(key);
    if (v.typeId() != QMetaType::QVariantList) {
        return std::nullopt;
    }
    QStringList texts;
    for (const auto& element : v.toList()) {
        if (element.typeId() != QMetaType::QString) {
            return std::nullopt;
        }
        texts.append(element.toString());
    }
    return texts;
}

std::optional<QVariantList> UserDefaults::array(const QString& key) const {
    const auto v = value(key);
    return v.typeId() == QMetaType::QVariantList ? std::optional(v.toList()) : std::nullopt;
}

std::optional<QVariantMap> UserDefaults::dictionary(const QString& key) const {
    const auto v = value(key);
    return v.typeId() == QMetaType::QVariantMap ? std::optional(v.toMap()) : std::nullopt;
}

template <>
std::optional<bool> UserDefaults::valueAs<bool>(const QString& key) const {
    const auto v = value(key);
    return v.typeId() == QMetaType::Bool ? std::optional(v.toBool()) : std::nullopt;
}

template <>
std::optional<qint64> UserDefaults::valueAs<qint64>(const QString& key) const {
    const auto v = value(key);
    if (v.typeId() == QMetaType::LongLong) {
        return v.toLongLong();
    }
    if (v.typeId() == QMetaType::Double) {
        const double number = v.toDouble();
        if (std::isfinite(number) && std::trunc(number) == number && std::abs(number) < 9.2e18) {
            return qint64(number);
        }
    }
    return std::nullopt;
}

template <>
std::optional<double> UserDefaults::valueAs<double>(const QString& key) const {
    const auto v = value(key);
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong) {
        return v.toDouble();
    }
    return std::nullopt;
}

template <>
std::optional<QString> UserDefaults::valueAs<QString>(const QString& key) const {
    const auto v = value(key);
    return v.typeId() == QMetaType::QString ? std::optional(v.toString()) : std::nullopt;
}

QMetaObject::Connection UserDefaults::observe(const QString& key, const QObject* context, std::function<void()> handler) {
    return connect(this, &UserDefaults::valueChanged, context ? context : this,
                   [key, handler = std::move(handler)](const QString& changed) {
                       if (changed == key) {
                           handler();
                       }
                   });
}

}  // namespace velmora
