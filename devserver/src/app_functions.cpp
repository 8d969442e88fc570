#include "app_functions.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "functions_service.h"

namespace velmora::devserver {

using namespace Qt::StringLiterals;

namespace {

HttpResponse functionError(int status, const QString& text) {
    return HttpResponse::json(status, QJsonObject{{u"error"_s, text}});
}

int statusFor(const QString& sqlState) {
    if (sqlState == u"42501"_s) return 403;
    if (sqlState == u"P0002"_s) return 404;
    if (sqlState.startsWith(u"22"_s) || sqlState.startsWith(u"23"_s)) return 400;
    return 500;
}

// Runs `function(body)` inside a transaction as the caller; the answer is its JSON. `function`
// comes from a fixed list, never from the request.
HttpResponse callAsCaller(ServerContext& context, const RequestRole& role, const QString& function, const QJsonObject& body) {
    try {
        const SqlResult result = context.database.transactionAs(role, [&](Database& db) {
            return db.exec(u"select %1($1::jsonb)"_s.arg(function), {QJsonDocument(body).toJson(QJsonDocument::Compact)});
        });
        return HttpResponse::rawJson(200, result.value(0, 0).value_or("null"));
    } catch (const SqlError& e) {
        return functionError(statusFor(e.sqlState), e.message);
    }
}

// The notetaker's actions that only read and write rows, by their SQL function.
const QHash<QString, QString>& meetingBotRowActions() {
    static const QHash<QString, QString> actions{
        {u"list-all-recordings"_s, u"meeting_bot.list_all_recordings"_s},
        {u"get-recording"_s, u"meeting_bot.get_recording"_s},
        {u"review-call"_s, u"meeting_bot.review_call"_s},
        {u"delete-recording"_s, u"meeting_bot.delete_recording"_s},
        {u"list-recording-projects"_s, u"meeting_bot.list_recording_projects"_s},
        {u"attach-recording-project"_s, u"meeting_bot.attach_recording_project"_s},
        {u"detach-recording-project"_s, u"meeting_bot.detach_recording_project"_s},
        {u"list-call-loose-tasks"_s, u"meeting_bot.list_call_loose_tasks"_s},
        {u"move-call-tasks"_s, u"meeting_bot.move_call_tasks"_s},
        {u"list-project-recordings"_s, u"meeting_bot.list_project_recordings"_s},
        {u"list-pending-tasks"_s, u"meeting_bot.list_pending_tasks"_s},
        {u"reject-task"_s, u"meeting_bot.reject_task"_s},
        {u"accept-task"_s, u"meeting_bot.accept_task"_s},
        {u"create-call-task"_s, u"meeting_bot.create_call_task"_s},
        {u"live-calls"_s, u"meeting_bot.live_calls"_s},
    };
    return actions;
}

// "delete-account": the preview as the caller; the deletion as the service role for the
// verified caller, whose id comes from their token, never from the body.
HttpResponse deleteAccount(ServerContext& context, const RequestRole& role, const QJsonObject& body) {
    if (role.role != u"authenticated"_s) return functionError(401, u"Sign in to delete your account"_s);
    const QString action = body.value(u"action"_s).toString();
    if (action == u"preview"_s) return callAsCaller(context, role, u"delete_account.preview"_s, body);
    if (action != u"delete"_s) return functionError(400, u"Unknown action: "_s + action);
    const RequestRole service{u"service_role"_s, QJsonObject{{u"role"_s, u"service_role"_s}}};
    const QString userId = role.claims.value(u"sub"_s).toString();
    const QJsonValue confirm = body.value(u"confirm"_s);
    try {
        const SqlResult result = context.database.transactionAs(service, [&](Database& db) {
            return db.exec(u"select delete_account.delete_user($1::uuid, $2)"_s,
                           {userId, confirm.isString() ? SqlParam(confirm.toString()) : SqlParam::null()});
        });
        return HttpResponse::rawJson(200, result.value(0, 0).value_or("null"));
    } catch (const SqlError& e) {
        return functionError(statusFor(e.sqlState), e.message);
    }
}

}  // namespace

void addAppFunctions(FunctionsService& functions, ServerContext& context) {
    functions.add(u"meeting-bot"_s, [&context](const HttpRequest&, const RequestRole& role, const QJsonObject& body) {
        if (role.role == u"anon"_s) return functionError(401, u"Sign in to use the notetaker"_s);
        const QString action = body.value(u"action"_s).toString();
        if (action == u"schedule-bot"_s) return functionError(503, u"The notetaker is not available on the local backend."_s);
        const auto function = meetingBotRowActions().constFind(action);
        if (function == meetingBotRowActions().constEnd()) return functionError(400, u"Unknown action: "_s + action);
        return callAsCaller(context, role, *function, body);
    });

    // No Notion account can be connected locally: the lists are truthfully empty.
    functions.add(u"notion"_s, [](const HttpRequest&, const RequestRole& role, const QJsonObject& body) {
        if (role.role == u"anon"_s) return functionError(401, u"Sign in to use Notion"_s);
        const QString action = body.value(u"action"_s).toString();
        if (action == u"list-connections"_s) return HttpResponse::json(200, QJsonObject{{u"connections"_s, QJsonArray()}});
        if (action == u"list-watched"_s) return HttpResponse::json(200, QJsonObject{{u"watched"_s, QJsonArray()}});
        return functionError(503, u"Notion is not connected on the local backend."_s);
    });

    // Busy times straight from the database: no connected calendar is read locally.
    functions.add(u"team-busy"_s, [&context](const HttpRequest&, const RequestRole& role, const QJsonObject& body) {
        if (role.role != u"authenticated"_s) return functionError(401, u"Sign in to see busy times"_s);
        return callAsCaller(context, role, u"team_busy.answer"_s, body);
    });

    functions.add(u"delete-account"_s, [&context](const HttpRequest&, const RequestRole& role, const QJsonObject& body) {
        return deleteAccount(context, role, body);
    });

    // Before a call: how busy the room's other person is, from the database as the caller.
    functions.add(u"team-chat-busy"_s, [&context](const HttpRequest&, const RequestRole& role, const QJsonObject& body) {
        if (role.role != u"authenticated"_s) return functionError(401, u"Sign in to call a teammate"_s);
        return callAsCaller(context, role, u"team_chat_busy.answer"_s, body);
    });

    // Team chat's AI: an answer as it is written ("reply_id"), the catch-up and finding in a
    // room all need a model. No reply is ever opened locally, so nothing waits on this.
    functions.add(u"team-chat-ai"_s, [](const HttpRequest&, const RequestRole& role, const QJsonObject& body) {
        if (role.role == u"anon"_s) return functionError(401, u"Sign in to ask the AI"_s);
        const QString mode = body.value(u"mode"_s).toString();
        if (!body.contains(u"reply_id"_s) && mode != u"catchup"_s && mode != u"find"_s)
            return functionError(400, u"Unknown mode: "_s + mode);
        return functionError(503, QString::fromLatin1(FunctionsService::kNoAi));
    });

    functions.add(u"smart-schedule"_s, [](const HttpRequest&, const RequestRole&, const QJsonObject&) {
        return functionError(503, QString::fromLatin1(FunctionsService::kNoAi));
    });
}

}  // namespace velmora::devserver
