#include "stores/mutation.h"

#include "foundation/internet_date.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

QDateTime requiredDate(const JsonIn& in, QLatin1StringView key) { return in.required<InternetDate>(key).instant; }

template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// clang 15 (the fuzz build) does not yet deduce an aggregate's arguments by itself.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

constexpr std::array<QLatin1StringView, 7> caseNames{"createTask"_L1, "setTaskStatus"_L1, "setTaskStartDate"_L1, "deleteTask"_L1,
                                                     "createBlock"_L1, "updateBlockTime"_L1, "deleteBlock"_L1};

}  // namespace

QueuedTask QueuedTask::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .projectId = in.required<QUuid>("projectId"_L1),
        .title = in.required<QString>("title"_L1),
        .status = in.required<TaskStatus>("status"_L1),
        .priority = in.required<TaskPriority>("priority"_L1),
        .description = in.optional<QString>("description"_L1),
        .deadline = instantOf(in.optional<InternetDate>("deadline"_L1)),
        .startDate = instantOf(in.optional<InternetDate>("startDate"_L1)),
        .estimatedMinutes = in.optional<qint64>("estimatedMinutes"_L1),
        .createdBy = in.optional<QUuid>("createdBy"_L1),
    };
}

void QueuedTask::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("projectId"_L1, projectId);
    out.write("title"_L1, title);
    out.write("status"_L1, status);
    out.write("priority"_L1, priority);
    out.writeIfPresent("description"_L1, description);
    out.writeIfPresent("deadline"_L1, internetDate(deadline));
    out.writeIfPresent("startDate"_L1, internetDate(startDate));
    out.writeIfPresent("estimatedMinutes"_L1, estimatedMinutes);
    out.writeIfPresent("createdBy"_L1, createdBy);
}

Mutation::CreateTask Mutation::CreateTask::fromJson(const JsonIn& in) { return {in.required<QueuedTask>("_0"_L1)}; }
void Mutation::CreateTask::toJson(JsonOut& out) const { out.write("_0"_L1, task); }

Mutation::SetTaskStatus Mutation::SetTaskStatus::fromJson(const JsonIn& in) {
    return {in.required<QUuid>("taskId"_L1), in.required<TaskStatus>("status"_L1)};
}
void Mutation::SetTaskStatus::toJson(JsonOut& out) const {
    out.write("taskId"_L1, taskId);
    out.write("status"_L1, status);
}

Mutation::SetTaskStartDate Mutation::SetTaskStartDate::fromJson(const JsonIn& in) {
    return {in.required<QUuid>("taskId"_L1), instantOf(in.optional<InternetDate>("day"_L1))};
}
void Mutation::SetTaskStartDate::toJson(JsonOut& out) const {
    out.write("taskId"_L1, taskId);
    out.writeIfPresent("day"_L1, internetDate(day));
}

Mutation::DeleteTask Mutation::DeleteTask::fromJson(const JsonIn& in) { return {in.required<QUuid>("taskId"_L1)}; }
void Mutation::DeleteTask::toJson(JsonOut& out) const { out.write("taskId"_L1, taskId); }

Mutation::CreateBlock Mutation::CreateBlock::fromJson(const JsonIn& in) {
    return {in.required<QUuid>("id"_L1), in.required<QUuid>("taskId"_L1), in.required<QUuid>("userId"_L1),
            requiredDate(in, "start"_L1), requiredDate(in, "end"_L1)};
}
void Mutation::CreateBlock::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("taskId"_L1, taskId);
    out.write("userId"_L1, userId);
    out.write("start"_L1, InternetDate{start});
    out.write("end"_L1, InternetDate{end});
}

Mutation::UpdateBlockTime Mutation::UpdateBlockTime::fromJson(const JsonIn& in) {
    return {in.required<QUuid>("blockId"_L1), requiredDate(in, "start"_L1), requiredDate(in, "end"_L1)};
}
void Mutation::UpdateBlockTime::toJson(JsonOut& out) const {
    out.write("blockId"_L1, blockId);
    out.write("start"_L1, InternetDate{start});
    out.write("end"_L1, InternetDate{end});
}

Mutation::DeleteBlock Mutation::DeleteBlock::fromJson(const JsonIn& in) { return {in.required<QUuid>("blockId"_L1)}; }
void Mutation::DeleteBlock::toJson(JsonOut& out) const { out.write("blockId"_L1, blockId); }

QLatin1StringView Mutation::caseName() const { return caseNames[value.index()]; }

QUuid Mutation::targetId() const {
    return std::visit(Overloaded{
                          [](const CreateTask& m) { return m.task.id; },
                          [](const SetTaskStatus& m) { return m.taskId; },
                          [](const SetTaskStartDate& m) { return m.taskId; },
                          [](const DeleteTask& m) { return m.taskId; },
                          [](const CreateBlock& m) { return m.id; },
                          [](const UpdateBlockTime& m) { return m.blockId; },
                          [](const DeleteBlock& m) { return m.blockId; },
                      },
                      value);
}

bool Mutation::supersedes(const Mutation& earlier) const {
    if (targetId() != earlier.targetId()) return false;
    if (as<DeleteTask>() || as<DeleteBlock>()) return true;
    if (as<SetTaskStatus>()) return earlier.as<SetTaskStatus>() != nullptr;
    if (as<SetTaskStartDate>()) return earlier.as<SetTaskStartDate>() != nullptr;
    if (as<UpdateBlockTime>()) return earlier.as<UpdateBlockTime>() != nullptr;
    return false;  // a creation makes nothing pointless
}

Mutation Mutation::fromJson(const JsonIn& in) {
    std::optional<qsizetype> found;
    int present = 0;
    for (qsizetype i = 0; i < qsizetype(caseNames.size()); ++i) {
        if (!in.contains(caseNames[size_t(i)])) continue;
        ++present;
        found = i;
    }
    if (present != 1) in.fail(u"Invalid number of keys found, expected one."_s);
    const QLatin1StringView key = caseNames[size_t(*found)];
    switch (*found) {
    case 0: return {in.required<CreateTask>(key)};
    case 1: return {in.required<SetTaskStatus>(key)};
    case 2: return {in.required<SetTaskStartDate>(key)};
    case 3: return {in.required<DeleteTask>(key)};
    case 4: return {in.required<CreateBlock>(key)};
    case 5: return {in.required<UpdateBlockTime>(key)};
    default: return {in.required<DeleteBlock>(key)};
    }
}

void Mutation::toJson(JsonOut& out) const {
    std::visit([&out, this](const auto& m) { out.write(caseName(), m); }, value);
}

PendingWrite PendingWrite::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .createdAt = requiredDate(in, "createdAt"_L1),
        .mutation = in.required<Mutation>("mutation"_L1),
        .attempts = in.required<qint64>("attempts"_L1),
    };
}

void PendingWrite::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("createdAt"_L1, InternetDate{createdAt});
    out.write("mutation"_L1, mutation);
    out.write("attempts"_L1, attempts);
}

}  // namespace velmora
