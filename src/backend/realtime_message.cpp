#include "backend/realtime_message.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "foundation/backend_date.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {
QJsonValue refValue(const std::optional<QString>& ref) {
    return ref ? QJsonValue(*ref) : QJsonValue(QJsonValue::Null);
}
// Refs are texts, but a peer may send numbers; both read as text.
std::optional<std::optional<QString>> readRef(const QJsonValue& v) {
    if (v.isNull()) return std::optional<QString>();
    if (v.isString()) return std::optional<QString>(v.toString());
    if (v.isDouble()) return std::optional<QString>(QString::number(v.toInteger()));
    return std::nullopt;
}
}  // namespace

QString RealtimeMessage::encode() const {
    const QJsonArray array{refValue(joinRef), refValue(ref), topic, event, payload};
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

std::optional<RealtimeMessage> RealtimeMessage::decode(const QString& text) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray()) return std::nullopt;
    const QJsonArray array = doc.array();
    if (array.size() != 5 || !array.at(2).isString() || !array.at(3).isString()) return std::nullopt;
    const auto joinRef = readRef(array.at(0));
    const auto ref = readRef(array.at(1));
    if (!joinRef || !ref) return std::nullopt;
    const QJsonValue payload = array.at(4);
    if (!payload.isObject() && !payload.isNull()) return std::nullopt;
    return RealtimeMessage{*joinRef, *ref, array.at(2).toString(), array.at(3).toString(), payload.toObject()};
}

std::optional<RealtimeChange> RealtimeChange::fromPayload(const QJsonObject& payload) {
    const QJsonObject data = payload.value("data"_L1).toObject();
    const auto type = enumFromRaw<RealtimeChangeType>(data.value("type"_L1).toString());
    if (!type) return std::nullopt;
    RealtimeChange change;
    change.type = *type;
    change.schema = data.value("schema"_L1).toString();
    change.table = data.value("table"_L1).toString();
    if (*type != RealtimeChangeType::delete_) change.record = data.value("record"_L1).toObject();
    if (*type != RealtimeChangeType::insert) change.oldRecord = data.value("old_record"_L1).toObject();
    const QString stamp = data.value("commit_timestamp"_L1).toString();
    if (!stamp.isEmpty()) {
        if (auto date = tryParseBackendDate(stamp)) change.commitTimestamp = *date;
    }
    for (const QJsonValue& id : payload.value("ids"_L1).toArray())
        if (id.isDouble()) change.bindingIds.append(id.toInteger());
    return change;
}

RealtimePresenceState presenceStateFromJson(const QJsonObject& object) {
    RealtimePresenceState state;
    for (auto it = object.begin(); it != object.end(); ++it) {
        QList<QJsonObject> metas;
        for (const QJsonValue& meta : it.value().toObject().value("metas"_L1).toArray())
            if (meta.isObject()) metas.append(meta.toObject());
        state.insert(it.key(), metas);
    }
    return state;
}

void applyPresenceDiff(RealtimePresenceState& state, const RealtimePresenceDiff& diff) {
    const auto refOf = [](const QJsonObject& meta) { return meta.value("phx_ref"_L1).toString(); };
    for (auto it = diff.joins.begin(); it != diff.joins.end(); ++it) {
        QList<QJsonObject>& metas = state[it.key()];
        for (const QJsonObject& joined : it.value()) {
            const QString ref = refOf(joined);
            metas.removeIf([&](const QJsonObject& m) { return !ref.isEmpty() && refOf(m) == ref; });
            metas.append(joined);
        }
    }
    for (auto it = diff.leaves.begin(); it != diff.leaves.end(); ++it) {
        auto found = state.find(it.key());
        if (found == state.end()) continue;
        for (const QJsonObject& left : it.value()) {
            const QString ref = refOf(left);
            found->removeIf([&](const QJsonObject& m) { return refOf(m) == ref; });
        }
        if (found->isEmpty()) state.erase(found);
    }
}

}  // namespace velmora
