// Files placed in a task's rich note: stored beside the task's attachments, linked only from
// the note, so they get no attachment row.
#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "foundation/clock.h"
#include "models/task_attachment.h"
#include "repositories/task_detail_repository.h"

using namespace Qt::StringLiterals;

namespace velmora {

QCoro::Task<QUrl> SupabaseTaskDetailRepository::uploadNoteFile(QUuid ownerId, QString fileName, QByteArray bytes) {
    if (bytes.size() > noteFileLimit)
        throw AppError::invalidInput(u"\"%1\" is over the 50 MB limit."_s.arg(fileName));
    try {
        const QString path = attachmentStoragePath(ownerId, fileName, Clock::system().now());
        FileOptions options;
        options.cacheControl = u"3600"_s;
        options.upsert = false;
        if (const std::optional<QString> mimeType = mimeTypeForFileName(fileName)) options.contentType = *mimeType;
        const StorageBucket bucket = client_.storage().from(u"attachments"_s);
        co_await bucket.upload(path, std::move(bytes), options);
        co_return bucket.publicUrl(path);
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

}  // namespace velmora
