#include "repositories/pace_repository.h"

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "backend/supabase_client_provider.h"
#include "models/extracted_text.h"

using namespace Qt::StringLiterals;

namespace velmora {

PaceRow PaceRow::fromJson(const JsonIn& in) {
    return {
        .projectId = in.required<QUuid>("project_id"_L1),
        .measured = in.required<qint64>("measured"_L1),
        .plannedMinutes = in.required<qint64>("planned_minutes"_L1),
        .actualMinutes = in.required<qint64>("actual_minutes"_L1),
    };
}

std::optional<QString> SupabasePaceRepository::leftOffValue(const std::optional<QString>& note) {
    if (!note) return std::nullopt;
    const QString trimmed = note->trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return firstCharacters(trimmed, maxLeftOffCharacters);
}

QCoro::Task<QList<PaceRow>> SupabasePaceRepository::fetchMyPace() {
    try {
        co_return co_await client_.rpc(u"my_pace"_s).decode<QList<PaceRow>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabasePaceRepository::setActualMinutes(QUuid taskId, qint64 minutes) {
    const QJsonObject patch{{u"actual_minutes"_s, std::clamp<qint64>(minutes, 1, 1440)}};
    co_await patchTask(patch, taskId);
}

QCoro::Task<void> SupabasePaceRepository::setLeftOff(QUuid taskId, std::optional<QString> note) {
    const std::optional<QString> value = leftOffValue(note);
    const QJsonObject patch{{u"left_off"_s, value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null)}};
    co_await patchTask(patch, taskId);
}

QCoro::Task<void> SupabasePaceRepository::patchTask(QJsonObject patch, QUuid taskId) {
    try {
        co_await client_.from(u"tasks"_s)
            .update(patch)
            .eq(u"id"_s, taskId)
            .returning(PostgrestBuilder::Returning::representation)
            .execute();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

std::shared_ptr<PaceRepositoring> sharedPaceRepository() {
    static const std::shared_ptr<PaceRepositoring> repository =
        std::make_shared<SupabasePaceRepository>(SupabaseClientProvider::shared());
    return repository;
}

}  // namespace velmora
