#pragma once
// Fixtures of the event-sentence tests: a context in Rome on Wednesday 5 March 2025, a roster of
// contacts, and spans written out as one line each ("day 'tomorrow' p6 2025-03-06"), so a table
// of cases reads like the sentences it checks.
#include <gtest/gtest.h>
#include <QStringList>

#include "capture/event_sentence.h"
#include "capture_test_support.h"

namespace velmora::test {

inline QuickSentence::Contact contact(int n, const QString& handle, const QString& name,
                                      std::optional<QString> fullName = {}, bool outside = false) {
    return {.id = id(n),
            .handle = handle,
            .name = name,
            .email = handle + QStringLiteral("@example.com"),
            .outside = outside,
            .fullName = std::move(fullName)};
}

inline const QuickSentence::Contact& ivo() {
    static const auto c = contact(1, QStringLiteral("ivo"), QStringLiteral("Ivo"), QStringLiteral("Ivo Bassi"));
    return c;
}
inline const QuickSentence::Contact& nora() {
    static const auto c = contact(2, QStringLiteral("nora"), QStringLiteral("Nora"), QStringLiteral("Nora Rossi"));
    return c;
}

// The start of a day in Rome.
inline QDateTime day(int year, int month, int dayOfMonth) {
    return QDateTime(QDate(year, month, dayOfMonth), QTime(0, 0), rome());
}

inline Calendar romeCalendar() { return Calendar(rome(), 2); }

inline QuickSentence::Context eventContext(QList<QuickSentence::Contact> contacts = {},
                                           QList<QuickSentence::Area> areas = {}, QDateTime now = wednesday()) {
    return {std::move(now), std::move(contacts), std::move(areas), romeCalendar()};
}

// A span as one line: kind, its text, priority, then its payload.
inline QString describe(const QuickSentence::Span& span, const QString& text) {
    using namespace QuickSentence;
    QString line = QString(rawValue(span.kind)) + QStringLiteral(" '") + text.mid(span.s, span.e - span.s) +
                   QStringLiteral("' p") + QString::number(span.prio);
    if (span.date) line += u' ' + span.date->toTimeZone(rome()).date().toString(Qt::ISODate);
    if (span.minute) line += u' ' + QString::number(*span.minute);
    if (span.range) line += QStringLiteral(" %1-%2").arg(span.range->lowerBound).arg(span.range->upperBound);
    if (span.kind == SpanKind::dur)
        line += span.minutes ? u' ' + QString::number(*span.minutes) : QStringLiteral(" none");
    if (!span.guests.isEmpty()) {
        QStringList guests;
        for (const Guest& guest : span.guests)
            guests.append(guest.contact ? u'@' + guest.contact->handle : guest.key());
        line += u' ' + guests.join(u',');
    }
    if (span.video) {
        static const char* kinds[] = {"meet", "zoom", "link"};
        line += u' ' + QString::fromLatin1(kinds[int(span.video->kind)]);
        if (span.video->url) line += u'(' + *span.video->url + u')';
    }
    if (span.repeat) {
        QStringList days;
        for (const qint64 d : span.repeat->days) days.append(QString::number(d));
        line += QStringLiteral(" %1/%2[%3]")
                    .arg(QString(rawValue(span.repeat->freq)))
                    .arg(span.repeat->interval)
                    .arg(days.join(u','));
    }
    if (span.ends) {
        switch (span.ends->kind) {
        case EndSpan::Kind::until:
            line += QStringLiteral(" until ") + span.ends->date.toTimeZone(rome()).date().toString(Qt::ISODate);
            break;
        case EndSpan::Kind::span:
            line += QStringLiteral(" span %1%2").arg(span.ends->n).arg(span.ends->unit);
            break;
        case EndSpan::Kind::count:
            line += QStringLiteral(" count %1").arg(span.ends->n);
            break;
        }
    }
    if (span.area)
        line += u' ' + span.area->name + (span.area->isNew ? QStringLiteral(" new ") + span.area->color : QString());
    if (span.color) line += u' ' + span.color->value;
    if (span.bare) line += QStringLiteral(" bare");
    return line;
}

inline QStringList describe(const QList<QuickSentence::Span>& spans, const QString& text) {
    QStringList lines;
    for (const QuickSentence::Span& span : spans) lines.append(describe(span, text));
    return lines;
}

}  // namespace velmora::test
