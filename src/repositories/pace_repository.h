#pragma once
// How the user's tasks ran against plan: per project, the planned and the actual minutes of the
// measured tasks; and what the coach learns about a task as it goes (the minutes it really took,
// where the user left off). Not a member of the bundle: the process keeps one.
#include <QList>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "models/coding_extras.h"

namespace velmora {

class SupabaseClient;

struct PaceRow {
    QUuid projectId;
    qint64 measured = 0;  // the user's tasks of the project with a measured time
    qint64 plannedMinutes = 0;
    qint64 actualMinutes = 0;

    static PaceRow fromJson(const JsonIn& in);
    friend bool operator==(const PaceRow&, const PaceRow&) = default;
};

// Every failure comes back as AppError. Writes to a task id without a row succeed unchanged.
class PaceRepositoring {
public:
    virtual ~PaceRepositoring() = default;
    virtual QCoro::Task<QList<PaceRow>> fetchMyPace() = 0;
    // Kept within 1 to 1440 minutes.
    virtual QCoro::Task<void> setActualMinutes(QUuid taskId, qint64 minutes) = 0;
    // Trimmed and cut to 500 characters; none or blank clears the note.
    virtual QCoro::Task<void> setLeftOff(QUuid taskId, std::optional<QString> note) = 0;
};

class SupabasePaceRepository final : public PaceRepositoring {
public:
    static constexpr qsizetype maxLeftOffCharacters = 500;

    explicit SupabasePaceRepository(SupabaseClient& client) : client_(client) {}

    QCoro::Task<QList<PaceRow>> fetchMyPace() override;
    QCoro::Task<void> setActualMinutes(QUuid taskId, qint64 minutes) override;
    QCoro::Task<void> setLeftOff(QUuid taskId, std::optional<QString> note) override;

    // What goes out as "left_off": none for no note or a blank one.
    static std::optional<QString> leftOffValue(const std::optional<QString>& note);

private:
    QCoro::Task<void> patchTask(QJsonObject patch, QUuid taskId);

    SupabaseClient& client_;
};

// The process's one pace repository, on the one backend client; made on first use.
std::shared_ptr<PaceRepositoring> sharedPaceRepository();

}  // namespace velmora
