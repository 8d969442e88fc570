#include "models/schedule_task_rows.h"

#include "foundation/hashing.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {
// The embedded "projects" object; only its colour is read.
struct ProjectColor {
    std::optional<QString> color;
    static ProjectColor fromJson(const JsonIn& in) { return {in.optional<QString>("color"_L1)}; }
};

std::optional<QString> projectColorOf(const JsonIn& in) {
    const auto project = in.optional<ProjectColor>("projects"_L1);
    return project ? project->color : std::nullopt;
}
}  // namespace

DoneTask DoneTask::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .title = in.required<QString>("title"_L1),
        .completedAt = in.required<QDateTime>("completed_at"_L1),
        .colorHex = projectColorOf(in),
    };
}

size_t qHash(const DoneTask& t, size_t seed) {
    return Hasher(seed).add(t.id).add(t.title).add(t.completedAt).add(t.colorHex).result();
}

DueTask DueTask::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .title = in.required<QString>("title"_L1),
        .deadline = in.required<QDateTime>("deadline"_L1),
        .colorHex = projectColorOf(in),
    };
}

size_t qHash(const DueTask& t, size_t seed) {
    return Hasher(seed).add(t.id).add(t.title).add(t.deadline).add(t.colorHex).result();
}

}  // namespace velmora
