#include "repositories/planning_repository.h"

#include <QLocale>

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "backend/supabase_client_provider.h"
#include "foundation/backend_date.h"
#include "foundation/clock.h"
#include "foundation/uuid_text.h"
#include "models/day_key.h"
#include "repositories/repository_support.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {
const QString kSessions = u"planning_sessions"_s;
const QString kPrefs = u"planning_prefs"_s;
}  // namespace

void SupabasePlanningRepository::Row::toJson(JsonOut& out) const {
    out.write("user_id"_L1, user_id);
    out.write("kind"_L1, kind);
    out.write("period_start"_L1, period_start);
    out.write("status"_L1, status);
    out.writeIfPresent("mode"_L1, mode);
    out.write("device"_L1, device);
    out.writeIfPresent("snoozed_until"_L1, snoozed_until);
    out.writeRaw("answers"_L1, JSONValue::object(answers).toQt());
}

void SupabasePlanningRepository::AnswersRequest::toJson(JsonOut& out) const {
    out.write("action"_L1, action);
    out.writeIfPresent("workspace_id"_L1, workspace_id);
    out.write("language"_L1, language);
    out.write("today"_L1, today);
    out.write("now"_L1, now);
    out.write("kind"_L1, kind);
    out.write("current"_L1, current);
    out.write("pending"_L1, QList<QString>(pending));
    out.write("transcript"_L1, transcript);
    JsonOut contextOut(out.options());
    context.toJson(contextOut);
    out.writeRaw("context"_L1, contextOut.take());
}

SupabasePlanningRepository::AnswersResponse SupabasePlanningRepository::AnswersResponse::fromJson(const JsonIn& in) {
    return {.answers = in.optional<PlanAnswers>("answers"_L1), .error = in.optional<QString>("error"_L1)};
}

const QString& SupabasePlanningRepository::sessionColumns() {
    static const QString columns = u"user_id, kind, period_start, status, mode, device, snoozed_until, planned_at, answers"_s;
    return columns;
}

QString SupabasePlanningRepository::nowText(const QDateTime& now) {
    const QString clock = formatMinutesSeconds(minutesOfDay(now, planningCalendar()));
    return clock.size() == 4 ? u"0"_s + clock : clock;
}

QCoro::Task<std::optional<PlanningSession>> SupabasePlanningRepository::session(QUuid userId, QString kind, QString periodStart) {
    try {
        co_return co_await firstRow<PlanningSession>(client_.from(kSessions)
                                                         .select(sessionColumns())
                                                         .eq(u"user_id"_s, userId)
                                                         .eq(u"kind"_s, kind)
                                                         .eq(u"period_start"_s, periodStart));
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<PlanningSession>> SupabasePlanningRepository::recentDaySessions(QUuid userId, qint64 limit) {
    try {
        co_return co_await client_.from(kSessions)
            .select(sessionColumns())
            .eq(u"user_id"_s, userId)
            .eq(u"kind"_s, u"day"_s)
            .order(u"period_start"_s, false, false)
            .limit(limit)
            .decode<QList<PlanningSession>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabasePlanningRepository::saveSession(QUuid userId, QString kind, QString periodStart,
                                                          CoachPlan::SessionStatus status, std::optional<QString> mode,
                                                          QString device, std::optional<QDateTime> snoozedUntil,
                                                          JSONValue::Object answers) {
    const Row row{
        .user_id = userId,
        .kind = kind,
        .period_start = periodStart,
        .status = QString(rawValue(status)),
        .mode = mode,
        .device = device,
        .snoozed_until = snoozedUntil ? std::optional<QString>(formatBackendDate(*snoozedUntil)) : std::nullopt,
        .answers = answers,
    };
    try {
        co_await client_.from(kSessions)
            .upsert(bodyOf(row), u"user_id,kind,period_start"_s)
            .returning(PostgrestBuilder::Returning::representation)
            .execute();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<PlanningPrefs> SupabasePlanningRepository::prefs(QUuid userId) {
    try {
        const std::optional<PlanningPrefs> stored = co_await firstRow<PlanningPrefs>(
            client_.from(kPrefs).select(u"user_id, morning_enabled, morning_time, week_day, ask_energy, use_pace").eq(u"user_id"_s, userId));
        co_return stored.value_or(PlanningPrefs::defaults(userId));
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabasePlanningRepository::savePrefs(PlanningPrefs prefs) {
    // The upsert leaves a column it does not name as it was, so clearing the morning time takes
    // a write of its own.
    const QJsonObject clearMorningTime{{u"morning_time"_s, QJsonValue::Null}};
    try {
        co_await client_.from(kPrefs)
            .upsert(bodyOf(prefs), u"user_id"_s)
            .returning(PostgrestBuilder::Returning::representation)
            .execute();
        if (!prefs.morningTime) co_await client_.from(kPrefs).update(clearMorningTime).eq(u"user_id"_s, prefs.userId).execute();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<std::optional<PlanAnswers>> SupabasePlanningRepository::planAnswers(std::optional<QUuid> workspaceId, QString kind,
                                                                                QString current, QStringList pending,
                                                                                QString transcript,
                                                                                PlanAnswersContext context) {
    const QDateTime now = Clock::system().now();
    const AnswersRequest request{
        .workspace_id = workspaceId ? std::optional<QString>(uuidUpper(*workspaceId)) : std::nullopt,
        .language = QLocale::system().name(),
        .today = dayKeyString(now, planningCalendar()),
        .now = nowText(now),
        .kind = kind,
        .current = current,
        .pending = pending,
        .transcript = transcript,
        .context = context,
    };
    const QJsonObject body = bodyOf(request);
    const QByteArray reply = co_await invoker_.call(u"smart-schedule"_s, FunctionsInvoker::encodeBody(body));
    std::optional<AnswersResponse> response;
    try {
        const QJsonValue json = parseJsonBytes(reply);
        if (!json.isNull()) response = decodeJson<AnswersResponse>(json);
    } catch (...) {
        throw AppError::fromCurrent();
    }
    if (!response || response->error || !response->answers || response->answers->isEmpty()) co_return std::nullopt;
    co_return response->answers;
}

std::shared_ptr<PlanningRepositoring> sharedPlanningRepository() {
    static const std::shared_ptr<PlanningRepositoring> repository = std::make_shared<SupabasePlanningRepository>(
        SupabaseClientProvider::shared(), FunctionsInvoker(SupabaseClientProvider::shared()));
    return repository;
}

}  // namespace velmora
