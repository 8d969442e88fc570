#pragma once
// The timing step of the dependency coach: the choices for when a new linked task happens, how
// a choice dates the new task, and the check that refuses a "waits for" link closing a loop.
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>

#include "capture/task_sentence.h"
#include "foundation/calendar.h"
#include "foundation/enum_table.h"

namespace velmora::DependencyCoach {

// waiting: the current task waits for the new one; unlocks: the new one comes after it.
enum class Side { waiting, unlocks };

// Raw values through the EnumTable below ("beforeBlock", …); enumFromRaw builds none for others.
enum class WhenKey { beforeBlock, byDue, none, whenDone, rightAfter };

struct WhenOption {
    WhenKey key = WhenKey::none;
    QString title;
    QString detail;
    bool suggested = false;  // the first option only
    friend bool operator==(const WhenOption&, const WhenOption&) = default;
};
size_t qHash(const WhenOption& option, size_t seed = 0);

struct Block {
    QDateTime start;
    QDateTime end;
};

// The current task.
struct Context {
    std::optional<Block> nextBlock;
    std::optional<QDateTime> deadline;
    QDateTime now;
    Calendar calendar = Calendar::current();
};

QList<WhenOption> whenOptions(Side side, const Context& context);
// "today", "tomorrow" or "Wed 5 Mar".
QString dayLabel(const QDateTime& date, const Context& context);
// The date written in English with a Qt date pattern ("HH:mm", "ddd d MMM") in the context's
// zone.
QString formatted(const QDateTime& date, const QString& pattern, const Context& context);
// The new task dated by the choice, unless its sentence gave a deadline or a time.
NaturalTaskResult apply(WhenKey key, NaturalTaskResult task, const Context& context);

// Given task ids, the "waits for" links whose waiting task is among them, as (waiting, waited for).
using EdgeLookup = std::function<QCoro::Task<QList<std::pair<QUuid, QUuid>>>(QSet<QUuid>)>;
inline constexpr int kMaxLookups = 50;
// Whether `taskId` waiting for `blockedBy` would close a loop: a breadth-first walk from
// `blockedBy` along waiting links, at most 50 lookups (then no loop is assumed). A failure of
// the lookup passes through.
QCoro::Task<bool> wouldCycle(QUuid taskId, QUuid blockedBy, EdgeLookup edges);

}  // namespace velmora::DependencyCoach

template <>
struct velmora::EnumTable<velmora::DependencyCoach::WhenKey> {
    using K = DependencyCoach::WhenKey;
    static constexpr std::array values{EnumCase{K::beforeBlock, "beforeBlock"}, EnumCase{K::byDue, "byDue"},
                                       EnumCase{K::none, "none"}, EnumCase{K::whenDone, "whenDone"},
                                       EnumCase{K::rightAfter, "rightAfter"}};
};
