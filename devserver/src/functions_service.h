#pragma once
// Edge functions on /functions/v1/<name>: a registry of local handlers. A name without a local
// handler answers 404, never a made-up success.
#include <QHash>
#include <QJsonObject>
#include <QString>

#include <functional>

#include "database.h"
#include "http.h"

namespace velmora::devserver {

class FunctionsService : public Service {
public:
    // A handler gets the request, its verified role and its JSON body.
    using Handler = std::function<HttpResponse(const HttpRequest&, const RequestRole&, const QJsonObject& body)>;
    // A streaming handler writes "data: …" frames itself. Handlers run on a worker thread, with
    // `context.database` on that worker's connection.
    using StreamHandler = std::function<void(const HttpRequest&, const RequestRole&, const QJsonObject& body,
                                             StreamResponder&)>;

    explicit FunctionsService(ServerContext& context);

    QString pathPrefix() const override { return QStringLiteral("/functions/v1"); }
    HttpResponse handle(const HttpRequest& request) override;
    bool handleStreaming(const HttpRequest& request, StreamResponder& responder) override;
    HttpResponse refusal(int status, const QString& code, const QString& message) const override;

    // Registration happens before the server serves (handlers are looked up without a lock).
    void add(const QString& name, Handler handler);
    void addStreaming(const QString& name, StreamHandler handler);

    // The diagnostic stream: answers each element of the body's "chunks" as one server-sent
    // event and ends with "data: [DONE]".
    static constexpr auto kEchoStream = "devserver-echo-stream";
    // What the functions that need a model answer (503).
    static constexpr auto kNoAi = "AI is not configured on the local backend.";

private:
    HttpResponse sendEmail(const RequestRole& role, const QJsonObject& body);
    HttpResponse publicBooking(const QJsonObject& body);
    // Marks the row `id` failed with kNoAi (updateSql, as the service role, with $1 the id and
    // $2 the text) when the caller can see it (visibleSql, as the caller).
    void failWaiting(const RequestRole& caller, const QString& id, const QString& visibleSql, const QString& updateSql);
    QString functionName(const HttpRequest& request) const;

    ServerContext& context_;
    QHash<QString, Handler> handlers_;
    QHash<QString, StreamHandler> streamHandlers_;
};

}  // namespace velmora::devserver
