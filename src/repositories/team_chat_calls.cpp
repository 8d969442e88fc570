// Team chat, part four: calls, pins and presence, and the AI answers and catch-up. Rooms are in
// team_chat_repository.cpp.
#include <QJsonObject>
#include <QRegularExpression>

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "foundation/backend_date.h"
#include "foundation/calendar.h"
#include "foundation/clock.h"
#include "foundation/uuid_text.h"
#include "repositories/repository_support.h"
#include "repositories/team_chat_repository.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {

const QString kTeamChatAi = u"team-chat-ai"_s;

// The busy check's reply; every member may be missing.
struct BusyWire {
    std::optional<QString> state;
    std::optional<QDateTime> until;
    std::optional<QString> name;
    std::optional<qint64> urgent_left;
    std::optional<QString> error;

    static BusyWire fromJson(const JsonIn& in) {
        return {
            .state = in.optional<QString>("state"_L1),
            .until = in.optional<QDateTime>("until"_L1),
            .name = in.optional<QString>("name"_L1),
            .urgent_left = in.optional<qint64>("urgent_left"_L1),
            .error = in.optional<QString>("error"_L1),
        };
    }
};

QCoro::Task<TeamCall> oneCall(const SupabaseClient& client, const QString& procedure, const QJsonObject& params) {
    return decodeReply<TeamCall>(client.rpc(procedure, params));
}

}  // namespace

// ---- calls ----

QCoro::Task<TeamCall> SupabaseTeamChatRepository::startCall(QUuid roomId, bool urgent) {
    return oneCall(client_, u"team_chat_call_start"_s, {{u"p_room"_s, uuidUpper(roomId)}, {u"p_urgent"_s, urgent}});
}

QCoro::Task<QList<TeamCall>> SupabaseTeamChatRepository::startGroupCall(QUuid roomId) {
    return decodeReply<QList<TeamCall>>(client_.rpc(u"team_chat_call_start_group"_s, {{u"p_room"_s, uuidUpper(roomId)}}));
}

QCoro::Task<CallBusy> SupabaseTeamChatRepository::busyState(QUuid roomId) {
    // The one body of team chat that carries an id in lower case.
    const QByteArray body = FunctionsInvoker::encodeBody(QJsonObject{{u"room_id"_s, uuidLower(roomId)}});
    QByteArray reply;
    try {
        reply = co_await functions_.call(u"team-chat-busy"_s, body);
    } catch (...) {
        std::rethrow_exception(appErrorFromFunctionError(std::current_exception()));
    }
    BusyWire wire;
    try {
        wire = decodeJsonBytes<BusyWire>(reply);
    } catch (...) {
        throw AppError::fromCurrent();
    }
    if (wire.error) throw AppError::server(*wire.error);
    co_return CallBusy{
        .state = wire.state,
        .until = wire.until,
        .name = wire.name.value_or(u"They"_s),
        .urgentLeft = wire.urgent_left.value_or(0),
    };
}

QCoro::Task<TeamCall> SupabaseTeamChatRepository::answerCall(QUuid callId, QString answer) {
    return oneCall(client_, u"team_chat_call_answer"_s, {{u"p_call"_s, uuidUpper(callId)}, {u"p_answer"_s, answer}});
}

QCoro::Task<TeamCall> SupabaseTeamChatRepository::markCallOver(QUuid callId) {
    return oneCall(client_, u"team_chat_call_over"_s, {{u"p_call"_s, uuidUpper(callId)}});
}

QCoro::Task<TeamCall> SupabaseTeamChatRepository::endCall(QUuid callId, QString status) {
    return oneCall(client_, u"team_chat_call_end"_s, {{u"p_call"_s, uuidUpper(callId)}, {u"p_status"_s, status}});
}

QCoro::Task<QList<TeamCall>> SupabaseTeamChatRepository::recentCalls() {
    // A call lives half an hour; two minutes more catch one that is just ending.
    const QDateTime since = Clock::system().now().addSecs(-1920);
    return decodeReply<QList<TeamCall>>(client_.from(u"team_chat_calls"_s)
                                            .select(callColumns())
                                            .gte(u"created_at"_s, since)
                                            .order(u"created_at"_s, false, false)
                                            .limit(40));
}

QCoro::Task<void> SupabaseTeamChatRepository::noteCallRecording(QUuid callId, QUuid recordingId) {
    return callProcedure(client_, u"team_chat_call_noted"_s,
                         {{u"p_call"_s, uuidUpper(callId)}, {u"p_recording"_s, uuidUpper(recordingId)}});
}

// ---- pins and presence ----

QCoro::Task<QList<TeamPin>> SupabaseTeamChatRepository::pins(QUuid roomId) {
    return decodeReply<QList<TeamPin>>(
        client_.from(u"team_chat_pins"_s).select(pinColumns()).eq(u"channel_id"_s, roomId).order(u"created_at"_s, false, false));
}

QCoro::Task<bool> SupabaseTeamChatRepository::togglePin(QUuid messageId) {
    return decodeReply<bool>(client_.rpc(u"team_chat_pin"_s, {{u"p_message"_s, uuidUpper(messageId)}}));
}

QCoro::Task<void> SupabaseTeamChatRepository::setNotify(QUuid roomId, std::optional<QString> notify) {
    return callProcedure(client_, u"team_chat_set_notify"_s,
                         {{u"p_channel"_s, uuidUpper(roomId)},
                          {u"p_notify"_s, notify ? QJsonValue(*notify) : QJsonValue(QJsonValue::Null)}});
}

QCoro::Task<void> SupabaseTeamChatRepository::markDeviceSeen(QString device) {
    return callProcedure(client_, u"chat_device_seen"_s, {{u"p_device"_s, device}});
}

QCoro::Task<qint64> SupabaseTeamChatRepository::urgentLeft() {
    return decodeReply<qint64>(client_.rpc(u"team_chat_urgent_left"_s));
}

std::optional<QDateTime> SupabaseTeamChatRepository::startOfDayFromReply(const QByteArray& body) {
    QString text;
    try {
        text = decodeJsonBytes<QString>(body);
    } catch (const JsonDecodeError&) {
        return std::nullopt;  // not JSON, or not a string
    }
    static const QRegularExpression internetTimestamp(QRegularExpression::anchoredPattern(
        u"[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}(\\.[0-9]+)?(Z|[+-][0-9]{2}:[0-9]{2})"_s));
    if (!internetTimestamp.match(text).hasMatch()) return std::nullopt;
    return tryParseBackendDate(text);
}

QCoro::Task<QDateTime> SupabaseTeamChatRepository::startOfDay(QUuid userId, std::optional<QDateTime> day) {
    QJsonObject params{{u"p_user"_s, uuidUpper(userId)}};
    // The calendar day the caller means, where the caller is.
    if (day) params.insert(u"p_day"_s, day->toTimeZone(Calendar::current().timeZone()).date().toString(u"yyyy-MM-dd"_s));
    try {
        const PostgrestResponse response = co_await client_.rpc(u"team_chat_start_of"_s, params).execute();
        const std::optional<QDateTime> start = startOfDayFromReply(response.body);
        if (!start) throw AppError::server(u"No start time came back."_s);
        co_return *start;
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

// ---- AI answers and catch-up ----

QCoro::Task<QList<TeamMessage>> SupabaseTeamChatRepository::askAi(QUuid messageId) {
    return decodeReply<QList<TeamMessage>>(client_.rpc(u"team_chat_ask_ai"_s, {{u"p_message"_s, uuidUpper(messageId)}}));
}

AiChatEventStream SupabaseTeamChatRepository::streamAiAnswer(QUuid replyId) {
    return streamAiChatEvents(client_, kTeamChatAi, replyId);
}

QCoro::Task<TeamNewSince> SupabaseTeamChatRepository::newSince(QDateTime since) {
    const QJsonObject params{{u"p_since"_s, formatBackendDateMillis(since)}};
    const QList<TeamNewSince> rows = co_await decodeReply<QList<TeamNewSince>>(client_.rpc(u"team_chat_new_since"_s, params));
    co_return rows.isEmpty() ? TeamNewSince{} : rows.first();
}

QCoro::Task<TeamCatchUp> SupabaseTeamChatRepository::catchUp(QDateTime since, QUuid workspaceId) {
    const QJsonObject body{
        {u"mode"_s, u"catchup"_s}, {u"since"_s, formatBackendDateMillis(since)}, {u"workspace_id"_s, uuidUpper(workspaceId)}};
    co_return co_await functions_.invokeEdgeFunctionDecoding<TeamCatchUp>(kTeamChatAi, body);
}

QCoro::Task<TeamRoomFind> SupabaseTeamChatRepository::findInRoom(QUuid roomId, QString question, QUuid workspaceId) {
    const QJsonObject body{{u"mode"_s, u"find"_s},
                           {u"channel_id"_s, uuidUpper(roomId)},
                           {u"query"_s, question},
                           {u"workspace_id"_s, uuidUpper(workspaceId)}};
    co_return co_await functions_.invokeEdgeFunctionDecoding<TeamRoomFind>(kTeamChatAi, body);
}

}  // namespace velmora
