// The capture service's values, its summary and fallback project, and the AI hand-over; the
// creation flow is capture_creation.cpp.
#include "capture/capture_service.h"

#include "backend/app_error.h"
#include "repositories/ai_run_repository.h"
#include "repositories/repositories.h"

namespace velmora {
using namespace Qt::StringLiterals;

CaptureService::CaptureService(std::shared_ptr<TaskRepositoring> tasks, std::shared_ptr<TaskDetailRepositoring> details,
                               std::shared_ptr<CalendarRepositoring> calendar)
    : taskRepository_(std::move(tasks)), detailRepository_(std::move(details)), calendarRepository_(std::move(calendar)) {}

CaptureService CaptureService::from(const Repositories& repositories) {
    return CaptureService(repositories.task, repositories.taskDetail, repositories.calendar);
}

QString CaptureService::Outcome::summary() const {
    if (created.isEmpty()) return u"Nothing to create"_s;
    if (created.size() == 1) return created.first().title;
    return QString::number(created.size()) + u" tasks created"_s;
}

std::optional<Project> CaptureService::fallbackProject(const QList<Project>& projects) {
    std::optional<Project> first;
    for (const Project& project : projects) {
        if (project.archived) continue;
        if (project.isInbox) return project;
        if (!first) first = project;
    }
    return first;
}

QString CaptureService::handOverFailure(const AiHandover& handover, const QString& message) {
    const QStringList words = handover.memberName.split(u' ', Qt::SkipEmptyParts);
    const QString firstName = words.isEmpty() ? handover.memberName : words.first();
    return firstName + u" could not take \""_s + handover.taskTitle + u"\": "_s + message;
}

QCoro::Task<void> CaptureService::handOver(QList<AiHandover> handovers, std::shared_ptr<AiRunRepositoring> runs,
                                           std::function<void(const QString&)> report) {
    for (const AiHandover& handover : handovers) {
        QString failure;
        try {
            // Queues the run ("request_ai_run", no revision, guidance or excerpt) and starts it.
            co_await runs->requestRun(handover.taskId, handover.memberId, std::nullopt, std::nullopt, std::nullopt);
        } catch (...) {
            failure = handOverFailure(handover, AppError::fromCurrent().userMessage());
        }
        if (!failure.isEmpty() && report) report(failure);
    }
}

}  // namespace velmora
