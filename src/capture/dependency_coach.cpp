#include "capture/dependency_coach.h"

#include <QLocale>

#include "foundation/hashing.h"

namespace velmora::DependencyCoach {
using namespace Qt::StringLiterals;

namespace {
const QString kTime = u"HH:mm"_s;
const QString kDate = u"ddd d MMM"_s;

WhenOption option(WhenKey key, QString title, QString detail) { return {key, std::move(title), std::move(detail), false}; }

WhenOption byDue(const QDateTime& deadline, const Context& context) {
    return option(WhenKey::byDue, u"By "_s + formatted(deadline, kDate, context), u"The day this task is due"_s);
}
}  // namespace

size_t qHash(const WhenOption& option, size_t seed) {
    return Hasher(seed).add(option.key).add(option.title).add(option.detail).add(option.suggested).result();
}

QString formatted(const QDateTime& date, const QString& pattern, const Context& context) {
    return QLocale::c().toString(date.toTimeZone(context.calendar.timeZone()), pattern);
}

QString dayLabel(const QDateTime& date, const Context& context) {
    const QDate day = context.calendar.dayOf(date);
    const QDate today = context.calendar.dayOf(context.now);
    if (day == today) return u"today"_s;
    if (day == today.addDays(1)) return u"tomorrow"_s;
    return formatted(date, kDate, context);
}

QList<WhenOption> whenOptions(Side side, const Context& context) {
    QList<WhenOption> options;
    if (side == Side::unlocks) {
        options.append(option(WhenKey::whenDone, u"Once this is done"_s,
                              u"No date. It is ready to start the moment you finish this one"_s));
        if (context.nextBlock) {
            QString day = dayLabel(context.nextBlock->end, context);
            if (!day.isEmpty()) day[0] = day[0].toUpper();
            options.append(option(WhenKey::rightAfter, u"Plan it right after"_s,
                                  day + u' ' + formatted(context.nextBlock->end, kTime, context) +
                                      u", after your block for this task"_s));
        }
        if (context.deadline) options.append(byDue(*context.deadline, context));
    } else {
        if (context.nextBlock) {
            options.append(option(WhenKey::beforeBlock,
                                  u"Before "_s + dayLabel(context.nextBlock->start, context) + u' ' +
                                      formatted(context.nextBlock->start, kTime, context),
                                  u"When your block for this task starts"_s));
        }
        if (context.deadline) options.append(byDue(*context.deadline, context));
        options.append(option(WhenKey::none, u"No date"_s, u"It still holds this task until it is done"_s));
    }
    options.first().suggested = true;
    return options;
}

NaturalTaskResult apply(WhenKey key, NaturalTaskResult task, const Context& context) {
    if (task.deadline || task.scheduledAt) return task;
    switch (key) {
    case WhenKey::beforeBlock:
        if (context.nextBlock) task.deadline = context.nextBlock->start;
        break;
    case WhenKey::byDue: task.deadline = context.deadline; break;
    case WhenKey::rightAfter:
        if (context.nextBlock) task.scheduledAt = context.nextBlock->end;
        break;
    case WhenKey::whenDone:
    case WhenKey::none: break;
    }
    return task;
}

QCoro::Task<bool> wouldCycle(QUuid taskId, QUuid blockedBy, EdgeLookup edges) {
    if (taskId == blockedBy) co_return true;
    QSet<QUuid> visited{blockedBy};
    QSet<QUuid> frontier{blockedBy};
    for (int lookups = 0; lookups < kMaxLookups; ++lookups) {
        const QList<std::pair<QUuid, QUuid>> links = co_await edges(frontier);
        QSet<QUuid> next;
        for (const auto& [waiting, waitedFor] : links) {
            if (waitedFor == taskId) co_return true;
            if (!visited.contains(waitedFor)) {
                visited.insert(waitedFor);
                next.insert(waitedFor);
            }
        }
        if (next.isEmpty()) co_return false;
        frontier = std::move(next);
    }
    co_return false;
}

}  // namespace velmora::DependencyCoach
