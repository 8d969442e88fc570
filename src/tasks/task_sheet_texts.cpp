#include "tasks/task_sheet_texts.h"

#include <QLocale>

#include "capture/task_sentence_dates.h"
#include "foundation/day_conversions.h"
#include "foundation/enum_table.h"
#include "models/task_time.h"
#include "tasks/task_status_menu.h"

namespace velmora::TaskSheetTexts {
using namespace Qt::StringLiterals;

namespace {

// A chain of the calendar's days apart from today: 0 today, 1 tomorrow, -1 yesterday.
qint64 daysFromToday(const QDateTime& day, const QDateTime& now, const QTimeZone& zone) {
    return now.toTimeZone(zone).date().daysTo(day.toTimeZone(zone).date());
}

}  // namespace

std::optional<QString> addedLine(const TaskItem& task, const Calendar& calendar) {
    if (task.status == TaskStatus::done) return std::nullopt;
    return (taskStatusLabel(task.status) + u" · added "_s + TaskTime::dateText(task.createdAt, true, calendar)).toUpper();
}

std::optional<Chip> waitingChip(const QList<TaskDependency>& openBlockers) {
    if (openBlockers.isEmpty() || !openBlockers.first().blockedByTask) return std::nullopt;
    QString text = u"Waiting on "_s + openBlockers.first().blockedByTask->title;
    if (openBlockers.size() >= 2) text += u" and "_s + QString::number(openBlockers.size() - 1) + u" more"_s;
    return Chip{text, u"lock"_s, u"Jump to what this task waits on"_s};
}

std::optional<Chip> unlockChip(const QList<TaskDependency>& unlocks, bool taskDone) {
    if (unlocks.isEmpty()) return std::nullopt;
    QString text;
    const QString n = QString::number(unlocks.size());
    if (unlocks.size() == 1 && unlocks.first().dependentTask) {
        const QString title = unlocks.first().dependentTask->title;
        text = taskDone ? title + u" is ready to start"_s : u"Unlocks "_s + title;
    } else if (unlocks.size() == 1) {
        // one waiting task the backend did not name
        text = taskDone ? u"1 task is ready to start"_s : u"Unlocks 1 task"_s;
    } else {
        text = taskDone ? n + u" tasks are ready to start"_s : u"Unlocks "_s + n + u" tasks"_s;
    }
    return Chip{text, u"lock.open"_s, u"Jump to what this task unlocks"_s};
}

QString stopperName(const std::optional<QUuid>& leftOffBy, const std::optional<QUuid>& currentUserId,
                    const std::function<std::optional<Profile>(const QUuid&)>& profileOf) {
    if (!leftOffBy) return u"Someone"_s;
    if (currentUserId && *leftOffBy == *currentUserId) return u"You"_s;
    const std::optional<Profile> profile = profileOf ? profileOf(*leftOffBy) : std::nullopt;
    if (!profile) return u"A teammate"_s;
    const QString name = profile->displayName();
    const QStringList words = name.split(u' ', Qt::SkipEmptyParts);
    return words.isEmpty() ? name : words.first();
}

QString countedTimes(const QString& verb, qint64 count) {
    return verb + u" "_s + QString::number(count) + (count == 1 ? u" time"_s : u" times"_s);
}

QList<Chip> historyMarks(const TaskItem& task, const std::optional<TaskSeries>& series) {
    QList<Chip> marks;
    if (series) marks.append({RecurrenceRule::fromSeries(*series).summary(), u"repeat"_s, {}});
    if (task.rescheduleCount >= 1) marks.append({countedTimes(u"Rescheduled"_s, task.rescheduleCount), u"arrow.uturn.forward"_s, {}});
    if (task.nudgeCount >= 1) marks.append({countedTimes(u"Nudged"_s, task.nudgeCount), u"hand.wave"_s, {}});
    return marks;
}

QString watchersText(int watcherCount, bool isWatching) {
    const int others = watcherCount - (isWatching ? 1 : 0);
    if (isWatching) {
        if (others <= 0) return u"You"_s;
        if (others == 1) return u"You and 1 other"_s;
        return u"You and "_s + QString::number(others) + u" others"_s;
    }
    if (others <= 0) return u"Nobody"_s;
    if (others == 1) return u"1 person"_s;
    return QString::number(others) + u" people"_s;
}

std::optional<QString> threadCountLine(int messageCount, bool truncated) {
    if (messageCount < 1) return std::nullopt;
    QString line = QString::number(messageCount) + (messageCount == 1 ? u" message"_s : u" messages"_s);
    if (truncated) line += u", trimmed"_s;
    return line;
}

DeleteQuestion oneOffQuestion(const QString& title) {
    return {u"Delete “"_s + title + u"”?"_s, u"This removes the task and everything in it. There's no undo."_s,
            {u"Delete"_s, u"Cancel"_s}};
}

DeleteQuestion occurrenceQuestion(const std::optional<TaskSeries>& series) {
    QString message = u"This task repeats"_s;
    if (series) message += u" ("_s + RecurrenceRule::fromSeries(*series).summary().toLower() + u")"_s;
    message += u". Delete just this one and move on to the next, or stop the whole series?"_s;
    return {u"Delete a repeating task"_s, message, {u"Whole series"_s, u"This one"_s}};
}

QString sourceName(TaskSource source) {
    const QString raw = QString(rawValue(source));
    return raw.left(1).toUpper() + raw.mid(1).toLower();
}

QString callCaption(const TaskCallContext& call) {
    QStringList parts;
    QString title = call.displayTitle();
    if (title.size() > 38) title = title.left(37) + u"…"_s;
    parts << title;
    if (call.startedAt) parts << TaskTime::dateText(*call.startedAt, true, Calendar::current());
    if (call.at) {
        const qint64 s = qint64(*call.at);
        parts << QString::number(s / 60) + u":"_s + QString::number(s % 60).rightJustified(2, u'0');
    }
    return parts.join(u" · "_s);
}

std::optional<SourceChip> sourceChip(const TaskItem& task, const std::optional<TaskCallContext>& call,
                                     const WebMailHosts& hosts) {
    if (!task.source) return std::nullopt;
    const TaskSource source = *task.source;
    const QString name = sourceName(source);
    if (source == TaskSource::meeting && task.externalRef) {
        const QString head = task.externalRef->section(u':', 0, 0);
        const QUuid recording(head);
        if (!recording.isNull()) {
            SourceChip chip{SourceChip::Kind::call, call ? callCaption(*call) : u"From the call"_s, u"waveform"_s,
                            call ? u"Open the call: "_s + call->displayTitle() : u"Open the call it came from"_s, recording, {}};
            return chip;
        }
    }
    QUrl url;
    if (task.externalRef && !task.externalRef->isEmpty()) {
        const QString ref = *task.externalRef;
        if (source == TaskSource::gmail)
            url = QUrl(hosts.gmail + u"/mail/u/0/#all/"_s + ref);
        else if (source == TaskSource::outlook)
            url = QUrl(hosts.outlook + u"/mail/deeplink/read/"_s + ref);
        else if (ref.startsWith(u"http"_s))
            url = QUrl(ref, QUrl::StrictMode);
        // Only web addresses leave the app: "httpx:" and other schemes stay a plain chip.
        if (!url.isValid() || (url.scheme() != u"http"_s && url.scheme() != u"https"_s) || url.host().isEmpty()) url = QUrl();
    }
    if (url.isValid() && !url.isEmpty())
        return SourceChip{SourceChip::Kind::link, u"From "_s + name, u"arrow.up.right.square"_s,
                          u"Open the "_s + name + u" it came from"_s, std::nullopt, url};
    return SourceChip{SourceChip::Kind::plain, u"From "_s + name, u"tray.and.arrow.down"_s, {}, std::nullopt, {}};
}

QString plannedDayLabel(const QDateTime& storedDay, const QDateTime& now, const QString& localeName) {
    const QTimeZone zone = Calendar::current().timeZone();
    const QDateTime local = utcDayToLocalMidnight(storedDay, zone);
    switch (daysFromToday(local, now, zone)) {
    case 0: return u"today"_s;
    case 1: return u"tomorrow"_s;
    case -1: return u"yesterday"_s;
    default: break;
    }
    return NaturalLanguageTask::dayLabel(local, localeName.isEmpty() ? QLocale::system().name() : localeName);
}

QString createdDate(const QDateTime& createdAt, const Calendar& calendar) {
    return QLocale::system().toString(createdAt.toTimeZone(calendar.timeZone()).date(), QLocale::ShortFormat);
}

}  // namespace velmora::TaskSheetTexts
