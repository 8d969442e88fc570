#include "functions_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUuid>

#include "jwt.h"
#include "service_support.h"

namespace velmora::devserver {

using namespace Qt::StringLiterals;

namespace {

HttpResponse functionError(int status, const QString& text) {
    return HttpResponse::json(status, QJsonObject{{u"error"_s, text}});
}

// One chunk of an HTTP/1.1 chunked body.
void writeChunk(StreamResponder& responder, const QByteArray& bytes) {
    const QByteArray chunk = QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n";
    responder.writeBody(chunk.constData(), chunk.size());
}

void writeResponse(StreamResponder& responder, const HttpResponse& response) {
    responder.writeStatusLine(static_cast<StreamResponder::StatusCode>(response.status));
    for (const auto& [name, value] : response.headers) responder.writeHeader(name, value);
    responder.writeHeader("Content-Length", QByteArray::number(response.body.size()));
    responder.writeBody(response.body.constData(), response.body.size());
}

}  // namespace

FunctionsService::FunctionsService(ServerContext& context) : context_(context) {
    add(u"send-email"_s, [this](const HttpRequest&, const RequestRole& role, const QJsonObject& body) {
        return sendEmail(role, body);
    });
    add(u"public-booking"_s, [this](const HttpRequest&, const RequestRole&, const QJsonObject& body) {
        return publicBooking(body);
    });
    // No model service runs locally. What would need one says so, never a made-up answer, and
    // leaves nothing queued or "thinking" behind.
    add(u"ai-member-run"_s, [this](const HttpRequest&, const RequestRole& role, const QJsonObject& body) {
        failWaiting(role, body.value(u"run_id"_s).toString(),
                    u"select 1 from public.ai_runs where id = $1::uuid"_s,
                    u"update public.ai_runs set status = 'failed', error = $2, finished_at = now() "
                    "where id = $1::uuid and status in ('queued', 'running')"_s);
        return functionError(503, QString::fromLatin1(kNoAi));
    });
    add(u"ai-chat"_s, [this](const HttpRequest&, const RequestRole& role, const QJsonObject& body) {
        failWaiting(role, body.value(u"reply_id"_s).toString(),
                    u"select 1 from public.ai_chat_messages where id = $1::uuid"_s,
                    u"update public.ai_chat_messages set status = 'failed', error = $2 "
                    "where id = $1::uuid and status = 'thinking'"_s);
        return functionError(503, QString::fromLatin1(kNoAi));
    });
    for (const QString& name : {u"ai-lessons-distill"_s, u"automation-compose"_s})
        add(name, [](const HttpRequest&, const RequestRole&, const QJsonObject&) {
            return functionError(503, QString::fromLatin1(kNoAi));
        });
    add(u"page-preview"_s, [](const HttpRequest&, const RequestRole&, const QJsonObject&) {
        return functionError(503, u"Page previews are not available on the local backend."_s);
    });
    addStreaming(QString::fromLatin1(kEchoStream), [](const HttpRequest&, const RequestRole&, const QJsonObject& body,
                                                      StreamResponder& responder) {
        responder.writeStatusLine(StreamResponder::StatusCode::Ok);
        responder.writeHeader("Content-Type", "text/event-stream");
        responder.writeHeader("Cache-Control", "no-cache");
        responder.writeHeader("Transfer-Encoding", "chunked");
        for (const QJsonValue& chunk : body.value(u"chunks"_s).toArray()) {
            const QByteArray json = QJsonDocument(QJsonArray{chunk}).toJson(QJsonDocument::Compact);
            writeChunk(responder, "data: " + json.mid(1, json.size() - 2) + "\n\n");
        }
        writeChunk(responder, "data: [DONE]\n\n");
        writeChunk(responder, {});
    });
}

HttpResponse FunctionsService::refusal(int status, const QString&, const QString& message) const {
    return functionError(status, message);
}

void FunctionsService::add(const QString& name, Handler handler) { handlers_.insert(name, std::move(handler)); }

void FunctionsService::addStreaming(const QString& name, StreamHandler handler) {
    streamHandlers_.insert(name, std::move(handler));
}

QString FunctionsService::functionName(const HttpRequest& request) const {
    QString rest = request.path.mid(pathPrefix().size());
    if (rest.startsWith(u'/')) rest.remove(0, 1);
    return rest.section(u'/', 0, 0);
}

HttpResponse FunctionsService::handle(const HttpRequest& request) {
    const QString name = functionName(request);
    auto it = handlers_.constFind(name);
    if (it == handlers_.constEnd()) return functionError(404, u"Function not found: "_s + name);
    const auto role = requestRole(context_.jwt, request);
    if (const auto* error = std::get_if<QString>(&role)) return functionError(401, u"Invalid JWT: "_s + *error);
    if (request.method != "POST") return functionError(405, u"Method not allowed"_s);
    const auto body = jsonBody(request);
    if (!body) return functionError(400, u"The request body must be a JSON object"_s);
    return (*it)(request, std::get<RequestRole>(role), *body);
}

bool FunctionsService::handleStreaming(const HttpRequest& request, StreamResponder& responder) {
    auto it = streamHandlers_.constFind(functionName(request));
    if (it == streamHandlers_.constEnd()) return false;
    const auto role = requestRole(context_.jwt, request);
    const auto body = jsonBody(request);
    if (const auto* error = std::get_if<QString>(&role))
        writeResponse(responder, functionError(401, u"Invalid JWT: "_s + *error));
    else if (request.method != "POST")
        writeResponse(responder, functionError(405, u"Method not allowed"_s));
    else if (!body)
        writeResponse(responder, functionError(400, u"The request body must be a JSON object"_s));
    else
        (*it)(request, std::get<RequestRole>(role), *body, responder);
    return true;
}

HttpResponse FunctionsService::sendEmail(const RequestRole& role, const QJsonObject& body) {
    // Mail goes out on behalf of a signed-in user (or the service itself), never an anonymous caller.
    if (role.role == u"anon"_s) return functionError(401, u"Sign in to send mail"_s);
    const QString templateId = body.value(u"templateId"_s).toString();
    const QJsonValue to = body.value(u"to"_s);
    const bool recipientsOk = (to.isString() && !to.toString().isEmpty()) ||
                              (to.isArray() && !to.toArray().isEmpty() &&
                               std::all_of(to.toArray().begin(), to.toArray().end(),
                                           [](const QJsonValue& v) { return v.isString() && !v.toString().isEmpty(); }));
    if (templateId.isEmpty()) return functionError(400, u"templateId is required"_s);
    if (!recipientsOk) return functionError(400, u"to is required"_s);
    const QJsonValue data = body.value(u"data"_s);
    if (!data.isUndefined() && !data.isNull() && !data.isObject()) return functionError(400, u"data must be an object"_s);

    if (!appendToOutbox(context_.config, context_.jwt.now(), role.claims.value(u"sub"_s).toString(role.role), body))
        return functionError(500, u"The outbox cannot be written"_s);
    return HttpResponse::json(200, QJsonObject{{u"ok"_s, true}});
}

void FunctionsService::failWaiting(const RequestRole& caller, const QString& id, const QString& visibleSql,
                                   const QString& updateSql) {
    if (QUuid::fromString(id).isNull()) return;
    const bool visible = context_.database.transactionAs(caller, [&](Database& db) {
        return db.exec(visibleSql, {id}).rowCount() == 1;
    });
    if (!visible) return;
    const RequestRole service{u"service_role"_s, QJsonObject{{u"role"_s, u"service_role"_s}}};
    context_.database.transactionAs(service, [&](Database& db) {
        db.exec(updateSql, {id, QString::fromLatin1(kNoAi)});
    });
}

// The public booking page's function. Locally it only calls bookings off: the cancel token is
// the guest's key, so whoever holds it may cancel, signed in or not.
HttpResponse FunctionsService::publicBooking(const QJsonObject& body) {
    const QString action = body.value(u"action"_s).toString();
    if (action != u"cancel-booking"_s) return functionError(400, u"Unknown action: "_s + action);
    const QJsonValue token = body.value(u"cancel_token"_s);
    if (!token.isString() || token.toString().isEmpty()) return functionError(400, u"cancel_token is required"_s);
    const RequestRole service{u"service_role"_s, QJsonObject{{u"role"_s, u"service_role"_s}}};
    const bool cancelled = context_.database.transactionAs(service, [&](Database& db) {
        const SqlResult booking = db.exec(
            u"update public.bookings set status = 'cancelled' where cancel_token = $1 returning id"_s, {token.toString()});
        if (booking.rowCount() == 0) return false;
        db.exec(u"delete from public.calendar_events where booking_id = $1::uuid"_s, {booking.text(0, 0)});
        return true;
    });
    if (!cancelled) return functionError(404, u"Booking not found"_s);
    return HttpResponse::json(200, QJsonObject{{u"ok"_s, true}});
}

}  // namespace velmora::devserver
