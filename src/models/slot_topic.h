#pragma once
// Slot topics: what a named time slot is meant for, read from its words, how well a task fits
// it, and the taking of a task's piece out of the best-fitting room that still has space.
// Pure values and functions; the word tables are built once and never change. Words are
// understood in English and Italian.
#include <QList>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <optional>
#include <vector>

namespace velmora::SlotTopic {

struct Topic {
    QList<QString> terms;   // normalized words that count as this topic, no duplicates
    QList<QString> groups;  // term groups the slot's own words hit, in order of first hit
    std::optional<QString> areaId;
    friend bool operator==(const Topic&, const Topic&) = default;
};

struct Match {
    int score = 0;  // 2 to 8
    QString why;    // the reasons, joined with " · "
    friend bool operator==(const Match&, const Match&) = default;
};

struct TaskTopic {
    QString title;
    std::optional<QString> projectName;
    std::optional<QString> areaId;
    std::optional<QString> source;  // "gmail", "outlook", "slack", …
    friend bool operator==(const TaskTopic&, const TaskTopic&) = default;
};

// A half-open piece of time in the planner's unit.
struct Span {
    double start = 0;
    double end = 0;
    friend bool operator==(const Span&, const Span&) = default;
};

template <typename Slot>
struct Room {
    Slot slot;
    Topic topic;
    QList<Span> free;
};

template <typename Slot>
struct Taken {
    qsizetype index = 0;
    Slot slot;
    double start = 0;
    double end = 0;
    Match match;
};

// The matching form of a text: accents dropped, lower case, runs of anything but a–z and 0–9
// turned into single spaces.
QString normalized(const QString& text);
// The kept words of a text, in order: no stop words, nothing of two letters but the short terms.
QList<QString> words(const QString& text);
// The first word of the text that hits one of the terms.
std::optional<QString> matchingWord(const QString& text, const QList<QString>& terms);
Topic topic(const QString& title, const std::optional<QString>& areaId = std::nullopt,
            const std::optional<QString>& areaName = std::nullopt);
// None below a score of 2: a project hit alone never suffices.
std::optional<Match> match(const Topic& topic, const TaskTopic& task);

// Cuts a piece of `length` out of the best-matching room with a free span long enough, starting
// no earlier than `notBefore`, and replaces that span in place by what is left of it. Rooms stay
// untouched when nothing fits.
template <typename Slot>
std::optional<Taken<Slot>> take(QList<Room<Slot>>& rooms, const TaskTopic& task, double length,
                                 double notBefore = -std::numeric_limits<double>::infinity()) {
    struct Candidate {
        qsizetype index;
        Match match;
    };
    std::vector<Candidate> candidates;
    for (qsizetype i = 0; i < rooms.size(); ++i)
        if (std::optional<Match> m = match(rooms[i].topic, task)) candidates.push_back({i, *m});
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.match.score > b.match.score; });
    for (const Candidate& candidate : candidates) {
        Room<Slot>& room = rooms[candidate.index];
        for (qsizetype s = 0; s < room.free.size(); ++s) {
            const Span span = room.free[s];
            const double start = std::max(span.start, notBefore);
            if (span.end - start < length) continue;
            const double end = start + length;
            QList<Span> rest;
            if (span.start < start) rest.append({span.start, start});
            if (span.end > end) rest.append({end, span.end});
            room.free.remove(s);
            for (qsizetype r = 0; r < rest.size(); ++r) room.free.insert(s + r, rest[r]);
            return Taken<Slot>{candidate.index, room.slot, start, end, candidate.match};
        }
    }
    return std::nullopt;
}

}  // namespace velmora::SlotTopic
