#pragma once
// The user defaults: small typed settings kept in a JSON file, with defaults registered at launch.
// A value reads back with the type it was stored with (a Boolean as a Boolean, a dictionary as a
// dictionary, data as data, a date as a date). A read answers the stored value, else the
// registered default, else nothing. Registered defaults live in memory for the running process
// only and are never written. Use from the main thread.
//
// Stored types: bool, integers (held as qint64), double, QString, QByteArray (data), QDateTime
// (held in UTC), lists and string lists (held as QVariantList) and QVariantMap, nested freely.
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace velmora {

class UserDefaults : public QObject {
    Q_OBJECT
public:
    // Reads the file if it exists; an unreadable file is logged and starts empty.
    explicit UserDefaults(QString filePath, QObject* parent = nullptr);

    // The app's store ("defaults.json" in AppPaths::preferences()), unless a test installed one.
    static UserDefaults& standard();
    static void setStandard(UserDefaults* defaults);  // nullptr restores the app's store

    const QString& filePath() const { return filePath_; }

    // Adds to (and replaces within) the registered defaults.
    void registerDefaults(const QVariantMap& defaults);

    QVariant value(const QString& key) const;        // stored, else registered; invalid when neither
    QVariant storedValue(const QString& key) const;  // the stored value only
    // Stores the value and writes the file; an invalid or null value removes the key. Throws
    // std::invalid_argument for a type the store cannot keep.
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);

    // Lenient reads, as settings screens want them: false / 0 when absent or of another kind.
    bool boolean(const QString& key) const;     // a Boolean; a number other than 0; "true"/"yes"/"1"
    qint64 integer(const QString& key) const;   // a number (truncated), a Boolean, numeric text
    double doubleValue(const QString& key) const;
    // Strict reads: none unless the value is of that kind (a string also answers a number's text).
    std::optional<QString> string(const QString& key) const;
    std::optional<QByteArray> data(const QString& key) const;
    std::optional<QDateTime> date(const QString& key) const;
    std::optional<QStringList> stringArray(const QString& key) const;  // none when any element is not text
    std::optional<QVariantList> array(const QString& key) const;
    std::optional<QVariantMap> dictionary(const QString& key) const;
    // The value only when it holds exactly that kind: bool, qint64 (also a whole double), double
    // (also an integer) or QString.
    template <typename T>
    std::optional<T> valueAs(const QString& key) const;

    // Calls the handler after every change of the key's value until the context is destroyed.
    QMetaObject::Connection observe(const QString& key, const QObject* context, std::function<void()> handler);

signals:
    // After the value that reads answer for the key changed (stored, removed or newly registered).
    void valueChanged(const QString& key);

private:
    void save() const;

    QString filePath_;
    QVariantMap stored_;
    QVariantMap registered_;
};

template <>
std::optional<bool> UserDefaults::valueAs<bool>(const QString& key) const;
template <>
std::optional<qint64> UserDefaults::valueAs<qint64>(const QString& key) const;
template <>
std::optional<double> UserDefaults::valueAs<double>(const QString& key) const;
template <>
std::optional<QString> UserDefaults::valueAs<QString>(const QString& key) const;

}  // namespace velmora
