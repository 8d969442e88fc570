#include "integration_functions.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include "functions_service.h"

namespace velmora::devserver {

using namespace Qt::StringLiterals;

namespace {

// One outside service's function, as it is with no account connected.
struct UnconnectedService {
    QString name;                         // as people read it: "Google Calendar"
    QHash<QString, QJsonObject> answers;  // action → its truthful answer with nothing connected
    QSet<QString> needsAccount;           // actions that act on something only the service has
};

QJsonObject emptyList(const QString& key) { return QJsonObject{{key, QJsonArray()}}; }

HttpResponse functionError(int status, const QString& text) {
    return HttpResponse::json(status, QJsonObject{{u"error"_s, text}});
}

FunctionsService::Handler handlerFor(UnconnectedService service) {
    return [service = std::move(service)](const HttpRequest&, const RequestRole& role, const QJsonObject& body) {
        if (role.role == u"anon"_s) return functionError(401, u"Sign in to use "_s + service.name);
        const QString action = body.value(u"action"_s).toString();
        if (const auto answer = service.answers.constFind(action); answer != service.answers.constEnd())
            return HttpResponse::json(200, *answer);
        if (service.needsAccount.contains(action))
            return functionError(503, service.name + u" is not connected on the local backend."_s);
        return functionError(400, u"Unknown action: "_s + action);
    };
}

}  // namespace

void addIntegrationFunctions(FunctionsService& functions) {
    functions.add(u"github"_s, handlerFor({
        .name = u"GitHub"_s,
        .answers = {{u"list-connections"_s, emptyList(u"connections"_s)},
                    {u"list-watched-repos"_s, emptyList(u"repos"_s)},
                    {u"list-repos"_s, emptyList(u"repos"_s)},
                    {u"search-prs"_s, emptyList(u"results"_s)},
                    // The app reads the defaults from an answer without settings.
                    {u"get-workspace-settings"_s, QJsonObject()},
                    // Task writes start these; with nothing linked there is nothing to carry over.
                    {u"auto-issue"_s, QJsonObject()},
                    {u"sync-issue-status"_s, QJsonObject()}},
        .needsAccount = {u"set-watched-repos"_s, u"import"_s, u"set-enabled"_s, u"disconnect"_s,
                         u"set-pr-merge-action"_s, u"set-issue-sync-mode"_s, u"create-issue"_s, u"link-issue"_s,
                         u"refresh-issue"_s, u"unlink-issue"_s, u"set-project-issue-repo"_s, u"link-pr"_s,
                         u"refresh-pr"_s, u"unlink-pr"_s},
    }));

    functions.add(u"gmail-native"_s, handlerFor({
        .name = u"Gmail"_s,
        .answers = {{u"list-connections"_s, emptyList(u"connections"_s)}},
        .needsAccount = {u"set-enabled"_s, u"disconnect"_s, u"accept-suggestion"_s, u"dismiss-suggestion"_s},
    }));

    functions.add(u"google-calendar"_s, handlerFor({
        .name = u"Google Calendar"_s,
        .answers = {{u"list-connections"_s, emptyList(u"connections"_s)}, {u"fetch-events"_s, emptyList(u"events"_s)}},
        .needsAccount = {u"set-enabled"_s, u"set-color"_s, u"set-auto-record"_s, u"disconnect"_s, u"respond-event"_s,
                         u"update-event"_s, u"delete-event"_s, u"create-meet-event"_s},
    }));

    functions.add(u"zoom"_s, handlerFor({
        .name = u"Zoom"_s,
        .answers = {{u"list-connections"_s, emptyList(u"connections"_s)}},
        .needsAccount = {u"set-enabled"_s, u"disconnect"_s},
    }));
}

}  // namespace velmora::devserver
