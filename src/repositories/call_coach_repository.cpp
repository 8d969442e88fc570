#include "repositories/call_coach_repository.h"

#include <QJsonArray>
#include <QJsonObject>

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "foundation/uuid_text.h"
#include "repositories/repository_support.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {
struct LiveCallsReply {
    QList<LiveCallRow> calls;
    static LiveCallsReply fromJson(const JsonIn& in) { return {in.defaulted<QList<LiveCallRow>>("calls"_L1, {})}; }
};
}  // namespace

QCoro::Task<std::optional<CallCoachRow>> SupabaseCallCoachRepository::callRow(QUuid callId) {
    try {
        co_return co_await firstRow<CallCoachRow>(client_.from(u"meeting_recordings"_s)
                                                      .select(u"id, workspace_id, title, status, started_at, ended_at")
                                                      .eq(u"id"_s, callId));
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<LiveCallRow>> SupabaseCallCoachRepository::liveCalls(QList<QString> eventIds, QList<QString> meetingUrls,
                                                                       QList<QUuid> recordingIds) {
    QJsonArray recordings;
    for (const QUuid& id : recordingIds) recordings.append(uuidUpper(id));
    const QJsonObject body{{u"action"_s, u"live-calls"_s},
                           {u"event_ids"_s, QJsonArray::fromStringList(eventIds)},
                           {u"meeting_urls"_s, QJsonArray::fromStringList(meetingUrls)},
                           {u"recording_ids"_s, recordings}};
    const LiveCallsReply reply = co_await functions_.invokeEdgeFunctionDecoding<LiveCallsReply>(u"meeting-bot"_s, body);
    co_return reply.calls;
}

}  // namespace velmora
