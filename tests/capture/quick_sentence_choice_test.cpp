#include <gtest/gtest.h>

#include "event_sentence_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;
using namespace QuickSentence;
using test::day;
using test::describe;
using Kind = BlockDraft::Kind;

class EventChoice : public test::RomeCalendar {
protected:
    Context context =
        test::eventContext({test::contact(10, u"dora"_s, u"Dora"_s, u"Dora Lina Bassi"_s), test::ivo(), test::nora()});
    // A block drawn on Wednesday 5 March from 10:00 to 11:30.
    Base block{test::at(2025, 3, 5, 10), 600, 690};

    Facts facts(const QString& text, Kind kind = Kind::event) {
        return read(findSpans(text, kind, context), block, context);
    }
};

TEST_F(EventChoice, StrengthThenPositionThenLength) {
    struct Case {
        QString text;
        Kind kind;
        QStringList spans;
        QString title;
    };
    const std::vector<Case> cases{
        {u"lunch with Dora"_s, Kind::event, {u"guest 'with Dora' p3 @dora"_s}, u"lunch"_s},
        {u"dalle 9 alle 10"_s, Kind::event, {u"range 'dalle 9 alle 10' p4 540-600"_s}, QString()},
        {u"1h 30m call"_s, Kind::event, {u"dur '1h 30m' p5 90"_s}, u"call"_s},
        // Two days of equal strength: the leftmost wins the overlap, the other stays apart.
        {u"tomorrow, friday"_s,
         Kind::event,
         {u"day 'tomorrow' p6 2025-03-06"_s, u"day 'friday' p6 2025-03-07"_s},
         QString()},
        {u"ogni lunedì per 3 settimane"_s,
         Kind::slot,
         {u"repeat 'ogni lunedì' p2 weekly/1[1]"_s, u"ends 'per 3 settimane' p3 span 3w"_s},
         QString()},
        // An end with no repeat rule is dropped, and its words stay in the title.
        {u"standup for 3 weeks"_s, Kind::event, {}, u"standup for 3 weeks"_s},
        {u"review in #design"_s, Kind::slot, {u"area 'in #design' p2 Design new #64748b"_s}, u"review"_s},
        {u"Berlin #design"_s, Kind::slot, {u"area '#design' p2 Design new #64748b"_s}, u"Berlin"_s},
        // An "at" time already begins at its connector; another one before it widens it.
        {u"lunch on at 1"_s, Kind::event, {u"time 'on at 1' p5 780"_s}, u"lunch"_s},
        {u"Team sync, on zoom"_s, Kind::event, {u"video 'on zoom' p3 zoom"_s}, u"Team sync"_s},
        {u"Lunch with Ivo tomorrow at 1"_s,
         Kind::event,
         {u"guest 'with Ivo' p3 @ivo"_s, u"day 'tomorrow' p6 2025-03-06"_s, u"time 'at 1' p5 780"_s},
         u"Lunch"_s},
        {u"Focus slot mornings"_s, Kind::slot, {}, u"Focus mornings"_s},
        {u"Event for launch"_s, Kind::event, {}, u"launch"_s},
        {u"Event for launch"_s, Kind::task, {}, u"Event for launch"_s},
        {u"with event"_s, Kind::event, {}, QString()},
        {u"with event"_s, Kind::task, {}, u"with event"_s},
        {u"call with"_s, Kind::task, {}, u"call"_s},
        {u"meet on tomorrow"_s, Kind::event, {u"day 'on tomorrow' p6 2025-03-06"_s}, u"meet"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const Pick pick = findSpans(c.text, c.kind, context);
        EXPECT_EQ(describe(pick.spans, c.text), c.spans);
        EXPECT_EQ(pick.title, c.title);
    }
}

TEST_F(EventChoice, WideningStopsAtAKeptSpan) {
    // The connector word before "tomorrow" is the end of the guest's name.
    context.contacts.append(test::contact(20, u"via"_s, u"Via"_s));
    const QString text = u"lunch with Via tomorrow"_s;
    EXPECT_EQ(describe(findSpans(text, Kind::event, context).spans, text),
              (QStringList{u"guest 'with Via' p3 @via"_s, u"day 'tomorrow' p6 2025-03-06"_s}));
}

TEST_F(EventChoice, ForeignKindsAndBareNames) {
    const QString text = u"lunch with Dora tomorrow"_s;
    const Pick onEvent = findSpans(text, Kind::event, context);
    EXPECT_EQ(describe(onEvent.spans, text),
              (QStringList{u"guest 'with Dora' p3 @dora"_s, u"day 'tomorrow' p6 2025-03-06"_s}));
    EXPECT_TRUE(onEvent.foreign.isEmpty());
    // A task block uses no guests: the "with" list is foreign, the bare name is dropped outright.
    const Pick onTask = findSpans(text, Kind::task, context);
    EXPECT_EQ(describe(onTask.foreign, text), QStringList{u"guest 'with Dora' p3 @dora"_s});
    EXPECT_EQ(onTask.title, u"lunch with Dora"_s);
    // Foreign spans keep the choice order and are not checked for overlap.
    const QString both = u"sync #ops !rosso on zoom"_s;
    EXPECT_EQ(describe(findSpans(both, Kind::event, context).foreign, both),
              (QStringList{u"area '#ops' p2 Ops new #64748b"_s, u"color '!rosso' p2 #ef4444"_s}));
}

TEST_F(EventChoice, ItalianMarkers) {
    EXPECT_TRUE(findSpans(u"pranzo con Dora"_s, Kind::event, context).italian);
    EXPECT_FALSE(findSpans(u"lunch with Dora at 1"_s, Kind::event, context).italian);
    EXPECT_TRUE(findSpans(u"riunione ogni lunedì alle 15 #vendite !verde"_s, Kind::slot, context).italian);
    EXPECT_TRUE(findSpans(u"pranzo domani"_s, Kind::task, context).italian);
    // The words must be inside a chosen span: "con bob" names nobody.
    EXPECT_FALSE(findSpans(u"pranzo con bob"_s, Kind::event, context).italian);
}

TEST_F(EventChoice, TimesLengthsAndDay) {
    Facts f = facts(u"at 14"_s);
    EXPECT_EQ(f.start, 840);
    EXPECT_EQ(f.end, 930);
    f = facts(u"45 min"_s);
    EXPECT_EQ(f.start, 600);
    EXPECT_EQ(f.end, 645);
    f = facts(u"tomorrow 9:30-10 for 2h"_s);  // the range wins over the length
    EXPECT_EQ(f.day, day(2025, 3, 6));
    EXPECT_EQ(f.start, 570);
    EXPECT_EQ(f.end, 600);
    f = facts(u"all day friday"_s);
    EXPECT_TRUE(f.allDay);
    EXPECT_EQ(f.day, day(2025, 3, 7));
    EXPECT_EQ(f.start, 600);

    Span range;
    range.kind = SpanKind::range;
    range.range = ClockRange{540, 540};
    f = read(Pick{{range}, {}, false, QString()}, block, context);
    EXPECT_EQ(f.start, 540);
    EXPECT_EQ(f.end, 545);
    Span late;
    late.kind = SpanKind::time;
    late.minute = 1438;
    f = read(Pick{{late}, {}, false, QString()}, block, context);
    EXPECT_EQ(f.end, 1440);
    // A span without its payload counts as none, and no later span is looked at.
    Span empty;
    empty.kind = SpanKind::day;
    Span friday;
    friday.kind = SpanKind::day;
    friday.date = day(2025, 3, 7);
    f = read(Pick{{empty, friday}, {}, false, QString()}, block, context);
    EXPECT_EQ(f.day, day(2025, 3, 5));
    Span huge;
    huge.kind = SpanKind::dur;
    huge.minutes = std::numeric_limits<qint64>::max();
    EXPECT_EQ(read(Pick{{huge}, {}, false, QString()}, block, context).end, 1440);
}

TEST_F(EventChoice, AnEmptySentenceIsTheBase) {
    const Facts f =
        read(findSpans(QString(), Kind::event, context), Base{test::at(2025, 3, 5, 16), 1438, 1400}, context);
    EXPECT_EQ(f.day, day(2025, 3, 5));
    EXPECT_EQ(f.start, 1438);
    EXPECT_EQ(f.end, 1440);
    EXPECT_TRUE(f.title.isEmpty());
    EXPECT_TRUE(f.guests.isEmpty());
    EXPECT_FALSE(f.repeat || f.until || f.count || f.video || f.area || f.color);
}

TEST_F(EventChoice, GuestsOnceInSentenceOrder) {
    const Facts f = facts(u"sync @nora with nora and ivo, bob@x.io BOB@x.io"_s);
    QStringList keys;
    for (const Guest& guest : f.guests) keys.append(guest.key());
    EXPECT_EQ(keys, (QStringList{u"u:00000000-0000-0000-0000-000000000002"_s,
                                 u"u:00000000-0000-0000-0000-000000000001"_s, u"e:bob@x.io"_s}));
}

TEST_F(EventChoice, RepeatRulesAndTheirEnds) {
    Facts f = facts(u"standup every monday every tuesday and thursday"_s);
    ASSERT_TRUE(f.repeat);
    EXPECT_EQ(f.repeat->days, (QList<qint64>{2, 4}));

    f = facts(u"weekly on thursday"_s);
    EXPECT_EQ(f.repeat, (Repeat{Freq::weekly, 1, {4}}));
    EXPECT_EQ(f.day, day(2025, 3, 6));

    block.day = test::at(2025, 3, 11, 9);  // a Tuesday
    f = facts(u"every monday and wednesday"_s);
    EXPECT_EQ(f.day, day(2025, 3, 12));
    f = facts(u"daily"_s);
    EXPECT_EQ(f.repeat, (Repeat{Freq::daily, 1, {}}));
    EXPECT_EQ(f.day, day(2025, 3, 11));

    f = read(findSpans(u"ogni lunedì per 3 settimane"_s, Kind::slot, context), block, context);
    EXPECT_EQ(f.day, day(2025, 3, 17));
    EXPECT_EQ(f.until, day(2025, 4, 6));

    const std::vector<std::pair<QString, QDateTime>> ends{
        {u"daily 1/9 for 2 weeks"_s, day(2025, 9, 14)},   {u"daily 1/9 for 3 days"_s, day(2025, 9, 3)},
        {u"daily 15/1 for 2 months"_s, day(2026, 3, 14)}, {u"daily 1/9 5 times"_s, day(2025, 9, 5)},
        {u"daily 1/9 until 12/9"_s, day(2025, 9, 12)},    {u"every month on 31/1 for 3 times"_s, day(2026, 5, 31)},
    };
    for (const auto& [text, until] : ends) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(facts(text).until, until);
    }
    EXPECT_EQ(facts(u"daily 1/9 5 times"_s).count, 5);
    EXPECT_FALSE(facts(u"standup for 3 weeks"_s).until);
    // A count of weeks whose days overflow leaves the day as the last one.
    EXPECT_EQ(facts(u"daily 1/9 for 2000000000000000000 weeks"_s).until, day(2025, 9, 1));
    // Beyond 64 bits the count reads as 0: the day before.
    EXPECT_EQ(facts(u"daily 1/9 for 99999999999999999999 weeks"_s).until, day(2025, 8, 31));
    EXPECT_EQ(facts(u"daily 1/9 for 0 times"_s).until, std::nullopt);
}

TEST_F(EventChoice, TaskBlocksKeepDeadlines) {
    Facts f = readTask(u"send report by friday 5pm"_s, block, context);
    EXPECT_TRUE(f.spans.isEmpty());
    EXPECT_EQ(f.day, day(2025, 3, 5));
    EXPECT_EQ(f.start, 600);
    EXPECT_EQ(f.end, 690);
    EXPECT_EQ(f.title, u"send report by friday 5pm"_s);

    f = readTask(u"send report by 5pm friday"_s, block, context);
    EXPECT_EQ(describe(f.spans, u"send report by 5pm friday"_s), QStringList{u"day 'friday' p6 2025-03-07"_s});
    EXPECT_EQ(f.day, day(2025, 3, 7));
    EXPECT_EQ(f.start, 600);
    EXPECT_EQ(f.title, u"send report by 5pm"_s);

    f = readTask(u"consegna entro il venerdì"_s, block, context);
    EXPECT_TRUE(f.spans.isEmpty());
    EXPECT_EQ(f.title, u"consegna entro il venerdì"_s);

    f = readTask(u"write report tomorrow 10-12 with ivo"_s, block, context);
    EXPECT_EQ(f.day, day(2025, 3, 6));
    EXPECT_EQ(f.start, 600);
    EXPECT_EQ(f.end, 720);
    EXPECT_EQ(f.title, u"write report with ivo"_s);
    EXPECT_EQ(f.foreign.size(), 1);
}

TEST_F(EventChoice, RemovingRecognisedWords) {
    EXPECT_EQ(removeSpans(u"lunch with ivo tomorrow at 1"_s, Kind::event, context, {SpanKind::guest, SpanKind::time}),
              u"lunch tomorrow"_s);
    EXPECT_EQ(removeSpans(u"lunch"_s, Kind::event, context, {SpanKind::time}), u"lunch"_s);
    QStringList times;
    for (int hour = 1; hour <= 12; ++hour) times.append(u"at "_s + QString::number(hour));
    EXPECT_EQ(removeSpans(times.join(u' '), Kind::event, context, {SpanKind::time}), u"at 11 at 12"_s);
}

}  // namespace
}  // namespace velmora
