// The local backend's side of the realtime socket. The first line is a frame a client sends:
// what the server reads of it it writes back, in either form, as a frame that reads the same.
// A second line is a postgres_changes filter ("column=op.value"), a third a row (a JSON object)
// it is matched against; an eq filter always matches a row holding its value as text.
#include <QJsonDocument>
#include <QJsonObject>

#include "fuzz_support.h"
#include "realtime_frame.h"
#include "realtime_service.h"

using namespace velmora;
using namespace velmora::devserver;

VELMORA_FUZZ_TARGET(bytes) {
    const QList<QByteArray> lines = bytes.split('\n');
    if (const auto frame = RealtimeFrame::parse(QString::fromUtf8(lines[0]))) {
        for (const bool arrays : {true, false}) {
            const QByteArray text = frame->encode(arrays);
            fuzz::check(RealtimeFrame::parse(QString::fromUtf8(text)) == frame, "a frame written reads the same",
                        QString::fromUtf8(text));
        }
    }
    if (lines.size() < 2) return;

    ChangeBinding binding{.event = QStringLiteral("*"), .schema = QStringLiteral("public"), .table = QStringLiteral("tasks")};
    const QString filter = QString::fromUtf8(lines[1]);
    if (!binding.setFilter(filter)) return;
    const QJsonObject row = lines.size() > 2 ? QJsonDocument::fromJson(lines[2]).object() : QJsonObject{};
    for (const char* type : {"INSERT", "UPDATE", "DELETE"})
        binding.matches(QString::fromLatin1(type), QStringLiteral("public"), QStringLiteral("tasks"), row);
    if (binding.filterOperator == QStringLiteral("eq")) {
        const QJsonObject holding{{binding.filterColumn, binding.filterValue}};
        fuzz::check(binding.matches(QStringLiteral("INSERT"), QStringLiteral("public"), QStringLiteral("tasks"), holding),
                    "an eq filter matches a row holding its value", filter);
    }
}
