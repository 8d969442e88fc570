#pragma once
// The task sheet's words, worked out from the task and its details alone so they can be checked
// without drawing: the header's status line, the dependency bar's chips, the toolbar's source
// chip, the delete questions, the watchers line, the thread's count line and the planned day.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

#include "foundation/calendar.h"
#include "models/profile.h"
#include "models/task_comment.h"
#include "models/task_dependency.h"
#include "models/task_item.h"
#include "models/task_series.h"

namespace velmora::TaskSheetTexts {

// "IN PROGRESS · ADDED TUE 4 MAR"; none for a done task.
std::optional<QString> addedLine(const TaskItem& task, const Calendar& calendar);

struct Chip {
    QString text;
    QString symbol;
    QString help;
    friend bool operator==(const Chip&, const Chip&) = default;
};
// "Waiting on T" (+ " and n more"); none when the list is empty or its first row lacks its task.
std::optional<Chip> waitingChip(const QList<TaskDependency>& openBlockers);
// "Unlocks T" / "Unlocks n tasks"; once done "T is ready to start" / "n tasks are ready to start".
std::optional<Chip> unlockChip(const QList<TaskDependency>& unlocks, bool taskDone);
// Who left the stop note: "Someone", "You", "A teammate" or the first word of the name.
QString stopperName(const std::optional<QUuid>& leftOffBy, const std::optional<QUuid>& currentUserId,
                    const std::function<std::optional<Profile>(const QUuid&)>& profileOf);
// "Rescheduled 1 time", "Nudged 3 times".
QString countedTimes(const QString& verb, qint64 count);
// The repeat chip, then the rescheduled and nudged chips, each when it applies.
QList<Chip> historyMarks(const TaskItem& task, const std::optional<TaskSeries>& series);

// "You", "You and 1 other", "You and 4 others", "Nobody", "1 person", "3 people".
QString watchersText(int watcherCount, bool isWatching);
// "3 messages", "1 message, trimmed"; none for a count under 1.
std::optional<QString> threadCountLine(int messageCount, bool truncated);

struct DeleteQuestion {
    QString title;
    QString message;
    QStringList buttons;  // in order; "Cancel" is the system's cancel button
    friend bool operator==(const DeleteQuestion&, const DeleteQuestion&) = default;
};
DeleteQuestion oneOffQuestion(const QString& title);
DeleteQuestion occurrenceQuestion(const std::optional<TaskSeries>& series);

// The web-mail hosts a mail reference opens on (configuration; only the paths are fixed).
struct WebMailHosts {
    QString gmail = QStringLiteral("https://mail.google.com");
    QString outlook = QStringLiteral("https://outlook.office.com");
};
struct SourceChip {
    enum class Kind { call, link, plain };
    Kind kind = Kind::plain;
    QString text;
    QString symbol;
    QString help;                     // empty: none
    std::optional<QUuid> recordingId;  // for a call
    QUrl url;                         // for a link
    friend bool operator==(const SourceChip&, const SourceChip&) = default;
};
// "Gmail", "Mcp": the stored name, first letter upper case.
QString sourceName(TaskSource source);
// None for a task without a source. Only http and https addresses are opened.
std::optional<SourceChip> sourceChip(const TaskItem& task, const std::optional<TaskCallContext>& call,
                                     const WebMailHosts& hosts = {});
// The call's caption: title (cut at 37 + "…" past 38), start day, moment, joined by " · ".
QString callCaption(const TaskCallContext& call);

// "today", "tomorrow", "yesterday", or the day as the locale writes weekday, day and month.
QString plannedDayLabel(const QDateTime& storedDay, const QDateTime& now = QDateTime::currentDateTimeUtc(),
                        const QString& localeName = QString());
// The created day in the user's locale, date only.
QString createdDate(const QDateTime& createdAt, const Calendar& calendar);

}  // namespace velmora::TaskSheetTexts
