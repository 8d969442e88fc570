#include "app/neighbours/repositories.h"

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "backend/supabase_client_provider.h"
#include "foundation/clock.h"

namespace velmora {
using namespace Qt::StringLiterals;

QCoro::Task<TaskItem> SupabaseTaskRepository::fetchTask(QUuid id) {
    try {
        co_return co_await client_.from(u"tasks"_s).select().eq(u"id"_s, id).single().decode<TaskItem>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<TaskItem> SupabaseTaskRepository::createTask(TaskInsert insert) {
    try {
        JsonOut row;
        insert.toJson(row);
        co_return co_await client_.from(u"tasks"_s)
            .insert(row.take())
            .select()
            .single()
            .decode<TaskItem>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<TaskAttachment> SupabaseTaskDetailRepository::uploadAttachment(TaskItem task, QString fileName,
                                                                           QByteArray data,
                                                                           std::optional<QUuid> uploadedBy) {
    try {
        const QString path = attachmentStoragePath(task.id, fileName, Clock::system().now());
        FileOptions options;
        if (const auto mime = mimeTypeForFileName(fileName)) options.contentType = *mime;
        const qint64 size = data.size();
        co_await client_.storage().from(u"attachments"_s).upload(path, std::move(data), options);
        QJsonObject row{{u"task_id"_s, task.id.toString(QUuid::WithoutBraces).toUpper()},
                        {u"file_name"_s, fileName},
                        {u"file_url"_s, path},
                        {u"file_size"_s, size},
                        {u"file_type"_s, u"file"_s}};
        if (!options.contentType.isEmpty()) row.insert(u"mime_type"_s, options.contentType);
        if (uploadedBy) row.insert(u"uploaded_by"_s, uploadedBy->toString(QUuid::WithoutBraces).toUpper());
        co_return co_await client_.from(u"task_attachments"_s).insert(row).select().single().decode<TaskAttachment>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<Workspace>> SupabaseWorkspaceRepository::fetchWorkspaces() {
    try {
        co_return co_await client_.from(u"workspaces"_s).select().order(u"name"_s).decode<QList<Workspace>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

Repositories Repositories::on(SupabaseClient& client) {
    return {
        .task = std::make_shared<SupabaseTaskRepository>(client),
        .taskDetail = std::make_shared<SupabaseTaskDetailRepository>(client),
        .project = std::make_shared<ProjectRepositoring>(),
        .workspace = std::make_shared<SupabaseWorkspaceRepository>(client),
        .calendar = std::make_shared<CalendarRepositoring>(),
        .notifications = std::make_shared<NotificationRepositoring>(),
        .integrations = std::make_shared<IntegrationsRepositoring>(),
    };
}

const Repositories& Repositories::live() {
    static const Repositories bundle = on(SupabaseClientProvider::shared());
    return bundle;
}

namespace {
std::optional<Repositories>& currentSlot() {
    static std::optional<Repositories> slot;
    return slot;
}
}  // namespace

Repositories& Repositories::current() {
    auto& slot = currentSlot();
    if (!slot) slot = live();
    return *slot;
}

void Repositories::setCurrent(const Repositories& bundle) { currentSlot() = bundle; }

void Repositories::resetCurrent() { currentSlot().reset(); }

}  // namespace velmora
