#include "realtime_frame.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace velmora::devserver {

using namespace Qt::StringLiterals;

namespace {

std::optional<QString> refText(const QJsonValue& v) {
    if (v.isString()) return v.toString();
    if (!v.isDouble()) return std::nullopt;
    // Clients count refs up from 1; any other number still reads, never through a cast that
    // could overflow.
    const double d = v.toDouble();
    if (const qint64 whole = v.toInteger(); double(whole) == d) return QString::number(whole);
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

QJsonValue present(const QJsonValue& v) { return v.isUndefined() ? QJsonValue() : v; }

}  // namespace

std::optional<RealtimeFrame> RealtimeFrame::parse(const QString& text) {
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (document.isArray()) {
        const QJsonArray a = document.array();
        if (a.size() != 5) return std::nullopt;
        return RealtimeFrame{.topic = a.at(2).toString(),
                             .event = a.at(3).toString(),
                             .payload = a.at(4),
                             .ref = refText(a.at(1)),
                             .joinRef = a.at(0)};
    }
    if (document.isObject()) {
        const QJsonObject o = document.object();
        return RealtimeFrame{.topic = o.value(u"topic"_s).toString(),
                             .event = o.value(u"event"_s).toString(),
                             .payload = present(o.value(u"payload"_s)),
                             .ref = refText(o.value(u"ref"_s)),
                             .joinRef = present(o.value(u"join_ref"_s))};
    }
    return std::nullopt;
}

QByteArray RealtimeFrame::encode(bool arrays) const {
    const QJsonValue refValue = ref ? QJsonValue(*ref) : QJsonValue();
    if (arrays) return QJsonDocument(QJsonArray{joinRef, refValue, topic, event, payload}).toJson(QJsonDocument::Compact);
    QJsonObject message{{u"topic"_s, topic}, {u"event"_s, event}, {u"payload"_s, payload}, {u"ref"_s, refValue}};
    if (!joinRef.isNull()) message.insert(u"join_ref"_s, joinRef);
    return QJsonDocument(message).toJson(QJsonDocument::Compact);
}

}  // namespace velmora::devserver
