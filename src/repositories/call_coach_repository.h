#pragma once
// What the call coach reads about calls: one recorded call's row, and which calls the notetaker
// is recording now.
#include <QList>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

#include "backend/functions_invoker.h"
#include "models/call_coach.h"

namespace velmora {

class SupabaseClient;

// Every failure comes back as AppError.
class CallCoachRepositoring {
public:
    virtual ~CallCoachRepositoring() = default;

    // None when there is no such row (or it is not the user's to see).
    virtual QCoro::Task<std::optional<CallCoachRow>> callRow(QUuid callId) = 0;
    // The live calls among the events, meeting links and recordings, in the server's order.
    virtual QCoro::Task<QList<LiveCallRow>> liveCalls(QList<QString> eventIds, QList<QString> meetingUrls,
                                                      QList<QUuid> recordingIds) = 0;
};

class SupabaseCallCoachRepository final : public CallCoachRepositoring {
public:
    SupabaseCallCoachRepository(SupabaseClient& client, FunctionsInvoker functions)
        : client_(client), functions_(std::move(functions)) {}

    QCoro::Task<std::optional<CallCoachRow>> callRow(QUuid callId) override;
    QCoro::Task<QList<LiveCallRow>> liveCalls(QList<QString> eventIds, QList<QString> meetingUrls,
                                              QList<QUuid> recordingIds) override;

private:
    SupabaseClient& client_;
    FunctionsInvoker functions_;
};

}  // namespace velmora
