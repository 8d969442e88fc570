#include "sync/app_sources.h"

#include <QHash>

#include <cmath>

namespace velmora {
using namespace Qt::StringLiterals;

std::optional<TopApp> topAppForTask(const QList<ActivitySegment>& segments, const QUuid& taskId) {
    QHash<QString, TopApp> byApp;
    QStringList order;
    for (const ActivitySegment& segment : segments) {
        if (segment.taskId != taskId) continue;
        if (!byApp.contains(segment.bundleId)) {
            byApp.insert(segment.bundleId, {segment.bundleId, segment.appName, 0});
            order.append(segment.bundleId);
        }
        byApp[segment.bundleId].seconds += segment.start.msecsTo(segment.end) / 1000.0;
    }
    std::optional<TopApp> top;
    for (const QString& bundle : order)
        if (!top || byApp[bundle].seconds > top->seconds) top = byApp[bundle];
    return top;
}

QString durationTextFromSeconds(double seconds) {
    const qint64 minutes = qint64(std::round(seconds / 60.0));  // halves away from zero
    if (minutes < 60) return QString::number(minutes) + u'm';
    return u"%1h %2m"_s.arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace velmora
