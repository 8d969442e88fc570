#pragma once
// What a few records need while they decode or encode, beyond the JSON itself.
//
// Some rows may lack a creation time, which then reads as the moment of decoding, and items
// kept inside JSON columns get fresh ids every time they are read. Both come from the process
// clock and UUID source, so tests pin them with ScopedClock / ScopedUuidSource.
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <stdexcept>

namespace velmora {

QDateTime decodingNow();
QUuid decodingNewUuid();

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

}  // namespace velmora
