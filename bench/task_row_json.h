#pragma once
// Task rows as the backend sends them for a task list with assignees and their profiles, for
// the decoding benchmarks: `count` tasks, each assigned to its creator and, with
// `assigneesPerTask` above one, to further people.
#include <QByteArray>
#include <QUuid>

namespace velmora::bench {

inline QByteArray taskRowsJson(int count, int assigneesPerTask) {
    const auto newId = [] { return QUuid::createUuid().toByteArray(QUuid::WithoutBraces); };
    QByteArray out = "[";
    for (int i = 0; i < count; ++i) {
        if (i) out += ',';
        const QByteArray id = newId();
        const QByteArray user = newId();
        out += R"({"id":")" + id + R"(","project_id":"6f1c1e1a-0b0d-4c7a-9f3a-0c1d2e3f4a5b","title":"Write the quarterly report )" +
               QByteArray::number(i) +
               R"(","description":"Numbers from finance, then the summary","status":"in_progress","priority":"high",)"
               R"("start_date":"2025-03-01","deadline":"2025-03-07T17:00:00+00:00","estimated_minutes":90,)"
               R"("created_by":")" + user + R"(","completed_at":null,"reschedule_count":2,"nudge_count":0,)"
               R"("parent_task_id":null,"series_id":null,"occurrence_date":null,"position":)" + QByteArray::number(i) +
               R"(,"source":"gmail","external_ref":null,"template_task_id":null,"template_baseline":null,)"
               R"("graph_x":12.5,"graph_y":null,"created_at":"2025-02-27T08:15:02.123456+00:00",)"
               R"("updated_at":"2025-03-01T10:00:00.654321+00:00","actual_minutes":null,"left_off":null,)"
               R"("left_off_at":null,"left_off_by":null,"parked_at":null,"assignees":[)";
        for (int a = 0; a < assigneesPerTask; ++a) {
            if (a) out += ',';
            const QByteArray person = a == 0 ? user : newId();
            out += R"({"id":")" + newId() + R"(","task_id":")" + id + R"(","user_id":")" + person +
                   R"(","assigned_by":")" + user + R"(","assigned_at":"2025-02-27T08:15:02.5+00:00","profile":{"id":")" +
                   person +
                   R"(","email":"ada@example.com","full_name":"Ada Lovelace","avatar_url":null,"avatar_ring":"gold","kind":"human"}})";
        }
        out += "]}";
    }
    return out + "]";
}

}  // namespace velmora::bench
