#include "repositories/github_repository.h"

#include <QJsonObject>

#include "foundation/uuid_text.h"

using namespace Qt::StringLiterals;

namespace velmora {

QCoro::Task<void> SupabaseGitHubRepository::autoIssue(QUuid taskId) {
    const QJsonObject body{{u"action"_s, u"auto-issue"_s}, {u"task_id"_s, uuidUpper(taskId)}};
    co_await functions_.invokeEdgeFunction(u"github"_s, body);
}

QCoro::Task<void> SupabaseGitHubRepository::syncIssueStatus(QUuid taskId, TaskStatus status) {
    const QJsonObject body{{u"action"_s, u"sync-issue-status"_s},
                           {u"task_id"_s, uuidUpper(taskId)},
                           {u"status"_s, QString(rawValue(status))}};
    co_await functions_.invokeEdgeFunction(u"github"_s, body);
}

}  // namespace velmora
