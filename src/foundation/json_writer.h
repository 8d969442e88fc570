#pragma once
// Writes compact JSON text straight into one growing UTF-8 buffer: the records' encoders
// call it through JsonOut, with no QJsonObject in between. Members come out in the order
// they are written.
//
// Strings are escaped as JSON requires (quotes, backslashes, control characters); a lone
// UTF-16 surrogate, which has no UTF-8 form, is written as its \uXXXX escape so that the
// text reads back to the same QString. Numbers that are not finite are written as null.
#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QStringView>
#include <QUuid>

namespace velmora {

enum class JsonDateStyle {
    Milliseconds,  // 2025-03-01T09:30:00.250Z: caches and REST bodies keep millisecond precision
    WholeSeconds,  // 2025-03-01T09:30:00Z: edge-function bodies
};

struct JsonEncodeOptions {
    JsonDateStyle dates = JsonDateStyle::Milliseconds;
    // The app's own copy on disk (snapshots): records with a `toSnapshotJson` write that form,
    // which leaves out secrets the copy must not keep.
    bool snapshot = false;
};

class JsonWriter {
public:
    explicit JsonWriter(JsonEncodeOptions options = {});

    const JsonEncodeOptions& options() const { return options_; }

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The name of the next member of the open object; its value follows.
    void key(QLatin1StringView name);
    void key(QStringView name);

    void null();
    void boolean(bool value);
    void integer(qint64 value);
    void number(double value);
    void string(QStringView text);
    void string(QLatin1StringView text);
    void uuid(const QUuid& id);               // upper-case, the backend's usual form
    void dateTime(const QDateTime& instant);  // UTC with "Z", in the options' style
    void value(const QJsonValue& value);      // any of Qt's values

    qsizetype size() const { return size_; }
    QByteArrayView bytes() const { return QByteArrayView(buffer_.constData(), size_); }
    // The text written so far; the writer starts again empty.
    QByteArray take();

private:
    // At least `count` writable bytes at the end of the text.
    char* room(qsizetype count) {
        if (size_ + count > capacity_) grow(count);
        return data_ + size_;
    }
    void grow(qsizetype count);
    void separate() {
        if (needsComma_) put(',');
        needsComma_ = false;
    }
    void put(char c) { *room(1) = c; ++size_; }
    void putAscii(const char* text, qsizetype length);
    void putEscaped(QStringView text);

    QByteArray buffer_;
    char* data_ = nullptr;
    qsizetype size_ = 0;
    qsizetype capacity_ = 0;
    bool needsComma_ = false;
    JsonEncodeOptions options_;
};

}  // namespace velmora
