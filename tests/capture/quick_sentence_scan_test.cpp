#include <gtest/gtest.h>

#include "event_sentence_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;
using namespace QuickSentence;
using test::describe;

class EventScan : public test::RomeCalendar {
protected:
    struct Case {
        QString text;
        QStringList spans;
    };
    void check(const std::vector<Case>& cases, const Context& context) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text.toStdString());
            EXPECT_EQ(describe(scan(c.text, context), c.text), c.spans);
        }
    }
    Context context = test::eventContext({test::ivo(), test::nora()});
};

TEST_F(EventScan, PassesRunInOrderAndKeepEveryCandidate) {
    check(
        {
            {QString(), {}},
            {u"standup tomorrow 9:30-10 daily until friday"_s,
             {u"repeat 'daily' p3 daily/1[]"_s, u"ends 'until friday' p3 until 2025-03-07"_s,
              u"range '9:30-10' p4 570-600"_s, u"time '9:30' p5 570"_s, u"day 'tomorrow' p6 2025-03-06"_s,
              u"day 'friday' p6 2025-03-07"_s}},
            {u"sync #deep-work !Rosso on zoom all day"_s,
             {u"video 'on zoom' p3 zoom"_s, u"allday 'all day' p3"_s, u"area '#deep-work' p2 Deep work new #64748b"_s,
              u"color '!Rosso' p2 #ef4444"_s}},
        },
        context);
}

TEST_F(EventScan, CaseNeverMatters) {
    const QString lower = u"lunch with ivo daily"_s;
    const QString upper = u"LUNCH WITH IVO DAILY"_s;
    EXPECT_EQ(describe(scan(upper, context), upper).join(u'\n').toLower(),
              describe(scan(lower, context), lower).join(u'\n'));
    EXPECT_EQ(scan(upper, context).size(), 3);  // the "with" list, the bare name, the repeat word
}

TEST_F(EventScan, People) {
    check(
        {
            // An address after "with" is the address's; the "with" pass leaves it.
            {u"lunch with ivo@example.com"_s, {u"guest 'ivo@example.com' p1 @ivo"_s}},
            {u"lunch with bob@Example.com"_s, {u"guest 'bob@Example.com' p1 e:bob@example.com"_s}},
            {u"mail@ivo"_s, {}},
            {u"@iv"_s, {u"guest '@iv' p2 @ivo"_s}},
            {u"with iv"_s, {}},
            {u"@zz"_s, {u"guest '@zz' p2 n:zz"_s}},
            {u"lunch with Ivo Bassi, Nora and Bob tomorrow"_s,
             {u"guest 'with Ivo Bassi, Nora' p3 @ivo,@nora"_s, u"guest 'Ivo Bassi, Nora' p7 @ivo,@nora bare"_s,
              u"day 'tomorrow' p6 2025-03-06"_s}},
            {u"with Bob and Nora"_s, {u"guest 'Nora' p7 @nora bare"_s}},
            {u"con nora e ivo"_s,
             {u"guest 'con nora e ivo' p3 @nora,@ivo"_s, u"guest 'nora e ivo' p7 @nora,@ivo bare"_s}},
            // The second name is the start of an address: the list ends before it.
            {u"with nora & ivo@x.io"_s,
             {u"guest 'ivo@x.io' p1 e:ivo@x.io"_s, u"guest 'with nora' p3 @nora"_s, u"guest 'nora' p7 @nora bare"_s}},
        },
        context);
    const QList<Span> spans = scan(u"@zz"_s, context);
    ASSERT_EQ(spans.size(), 1);
    EXPECT_EQ(spans.first().guests.first().name, u"Zz"_s);
}

TEST_F(EventScan, VideoCalls) {
    check(
        {
            {u"call https://zoom.us/j/123 now"_s,
             {u"video 'https://zoom.us/j/123' p1 zoom(https://zoom.us/j/123)"_s, u"video 'zoom' p3 zoom"_s}},
            {u"sync https://MEET.google.com/abc-defg"_s, {u"video 'https://MEET.google.com/abc-defg' p1 meet"_s}},
            {u"see https://example.com/x"_s, {u"video 'https://example.com/x' p1 link(https://example.com/x)"_s}},
            {u"on zoom"_s, {u"video 'on zoom' p3 zoom"_s}},
            {u"google meet"_s, {u"video 'google meet' p3 meet"_s}},
            {u"on meet"_s, {u"video 'on meet' p3 meet"_s}},
            {u"via google meet"_s, {u"video 'via google meet' p3 meet"_s}},
            {u"meet"_s, {}},
        },
        context);
}

TEST_F(EventScan, RepetitionAndItsEnd) {
    check(
        {
            {u"biweekly"_s, {u"repeat 'biweekly' p3 weekly/2[]"_s}},
            {u"fortnightly"_s, {u"repeat 'fortnightly' p3 weekly/2[]"_s}},
            {u"settimanale"_s, {u"repeat 'settimanale' p3 weekly/1[]"_s}},
            {u"on weekdays"_s, {u"repeat 'on weekdays' p3 weekly/1[1,2,3,4,5]"_s}},
            {u"giornaliero"_s, {u"repeat 'giornaliero' p3 daily/1[]"_s}},
            {u"mensile"_s, {u"repeat 'mensile' p3 monthly/1[]"_s}},
            {u"for 3 weeks"_s, {u"ends 'for 3 weeks' p3 span 3w"_s}},
            {u"per 2 mesi"_s, {u"ends 'per 2 mesi' p3 span 2m"_s}},
            {u"per 10 giorni"_s, {u"ends 'per 10 giorni' p3 span 10d"_s}},
            {u"for 1 day"_s, {}},
            {u"for 99999999999999999999 weeks"_s, {u"ends 'for 99999999999999999999 weeks' p3 span 0w"_s}},
            {u"5 volte"_s, {u"ends '5 volte' p3 count 5"_s}},
            {u"for 5 times"_s, {u"ends 'for 5 times' p3 count 5"_s}},
            {u"until friday"_s, {u"ends 'until friday' p3 until 2025-03-07"_s, u"day 'friday' p6 2025-03-07"_s}},
            {u"fino al 3 aprile"_s,
             {u"ends 'fino al 3 aprile' p3 until 2025-04-03"_s, u"day '3 aprile' p6 2025-04-03"_s}},
            {u"until 31/4"_s, {}},
        },
        context);
}

TEST_F(EventScan, ClockRangesAndTimes) {
    check(
        {
            {u"3-5pm"_s, {u"range '3-5pm' p4 900-1020"_s, u"time '5pm' p5 1020"_s}},
            {u"10-2"_s, {u"range '10-2' p4 600-840"_s}},
            {u"5-7"_s, {u"range '5-7' p4 1020-1140"_s}},
            {u"12-1"_s, {u"range '12-1' p4 720-780"_s}},
            {u"9:30–11"_s, {u"range '9:30–11' p4 570-660"_s, u"time '9:30' p5 570"_s}},
            {u"dalle 22 alle 2"_s, {u"time 'dalle 22' p5 1320"_s, u"time 'alle 2' p5 840"_s}},
            {u"11pm-1am"_s, {u"time '11pm' p5 1380"_s, u"time '1am' p5 60"_s}},
            {u"from 3 to 5"_s, {u"range 'from 3 to 5' p4 900-1020"_s, u"time 'from 3' p5 900"_s}},
            {u"for 2-3 days"_s, {u"range '2-3' p4 840-900"_s}},
            {u"between 3 and 5"_s, {}},
            {u"tra le 3 e le 5"_s, {}},
            {u"between 3-5"_s, {u"range 'between 3-5' p4 900-1020"_s}},
            {u"between 3 to 5"_s, {u"range 'between 3 to 5' p4 900-1020"_s}},
            {u"12/3"_s, {u"day '12/3' p6 2025-03-12"_s}},
            {u"10:30"_s, {u"time '10:30' p5 630"_s}},
            {u"10.11"_s, {u"day '10.11' p6 2025-11-10"_s}},
            {u"alle 10.11"_s, {u"time 'alle 10.11' p5 611"_s, u"day '10.11' p6 2025-11-10"_s}},
            {u"at 7"_s, {u"time 'at 7' p5 420"_s}},
            {u"at 6"_s, {u"time 'at 6' p5 1080"_s}},
            {u"at 0"_s, {u"time 'at 0' p5 0"_s}},
            {u"at 24"_s, {}},
            {u"9:75"_s, {}},
            {u"12am"_s, {u"time '12am' p5 0"_s}},
            {u"12pm"_s, {u"time '12pm' p5 720"_s}},
            {u"13pm"_s, {u"time '13pm' p5 780"_s}},
            {u"at 3pm"_s, {u"time 'at 3pm' p5 900"_s, u"time '3pm' p5 900"_s}},
            {u"alle ore 15"_s, {u"time 'ore 15' p5 900"_s}},
            {u"noon"_s, {u"time 'noon' p5 720"_s}},
            {u"at midday"_s, {u"time 'at midday' p5 720"_s}},
            {u"a mezzogiorno"_s, {u"time 'a mezzogiorno' p5 720"_s}},
        },
        context);
}

TEST_F(EventScan, Lengths) {
    check(
        {
            {u"2 ore"_s, {u"dur '2 ore' p5 120"_s}},
            {u"1h30"_s, {u"dur '1h30' p5 90"_s}},
            {u"1h 30m"_s, {u"dur '1h 30m' p5 90"_s, u"dur '1h' p5 60"_s, u"dur '30m' p5 30"_s}},
            {u"1h75"_s, {u"dur '1h75' p5 135"_s}},
            {u"1,5 ore"_s, {u"dur '1,5 ore' p5 90"_s}},
            {u"0.33h"_s, {u"dur '0.33h' p5 20"_s}},
            // A number with a dot also reads as a day and month; the span choice decides.
            {u"2.5 hrs"_s, {u"dur '2.5 hrs' p5 150"_s, u"day '2.5' p6 2025-05-02"_s}},
            {u"for 45 min"_s, {u"dur 'for 45 min' p5 45"_s}},
            {u"half an hour"_s, {u"dur 'half an hour' p5 30"_s}},
            {u"mezz'ora"_s, {u"dur 'mezz'ora' p5 30"_s}},
            {u"per un'ora"_s, {u"dur 'per un'ora' p5 60"_s}},
            {u"an hour"_s, {u"dur 'an hour' p5 60"_s}},
            // Numbers beyond 64 bits: minutes stay unknown, hours read as 0, and minutes that
            // would leave 64 bits make no span.
            {u"99999999999999999999 min"_s, {u"dur '99999999999999999999 min' p5 none"_s}},
            {u"99999999999999999999h30"_s, {u"dur '99999999999999999999h30' p5 30"_s}},
            {u"999999999999999999h30"_s, {}},
            {u"999999999999999999999.5 hours"_s, {}},
        },
        context);
}

TEST_F(EventScan, Days) {
    check(
        {
            {u"on friday"_s, {u"day 'on friday' p6 2025-03-07"_s}},
            {u"next wednesday"_s, {u"day 'next wednesday' p6 2025-03-12"_s}},
            {u"prossimo mercoledì"_s, {u"day 'prossimo mercoledì' p6 2025-03-12"_s}},
            {u"this wed"_s, {u"day 'this wed' p6 2025-03-05"_s}},
            {u"il 12 marzo"_s, {u"day 'il 12 marzo' p6 2025-03-12"_s}},
            {u"on the march 3"_s, {u"day 'on the march 3' p6 2026-03-03"_s}},
            {u"dopodomani"_s, {u"day 'dopodomani' p6 2025-03-07"_s}},
            {u"day after tomorrow"_s, {u"day 'day after tomorrow' p6 2025-03-07"_s}},
            {u"next week"_s, {u"day 'next week' p6 2025-03-10"_s}},
            {u"la prossima settimana"_s, {u"day 'la prossima settimana' p6 2025-03-10"_s}},
            {u"a#b"_s, {}},
            {u"!teal"_s, {}},
            {u"!blu"_s, {u"color '!blu' p2 #3b82f6"_s}},
        },
        context);
    // Seen from a Monday the next week is seven days on; from a Sunday it is the next day.
    check({{u"next week"_s, {u"day 'next week' p6 2025-03-10"_s}}},
          test::eventContext({}, {}, test::at(2025, 3, 3, 9)));
    check({{u"next week"_s, {u"day 'next week' p6 2025-03-03"_s}}},
          test::eventContext({}, {}, test::at(2025, 3, 2, 9)));
}

TEST_F(EventScan, AreasAreFoundOrMadeNew) {
    const Area design{test::id(40), u"Design"_s, u"#3b82f6"_s, false};
    const Context withAreas = test::eventContext({}, {design});
    check(
        {
            {u"review #des"_s, {u"area '#des' p2 Design"_s}},
            {u"review #ops-team"_s, {u"area '#ops-team' p2 Ops team new #64748b"_s}},
        },
        withAreas);
}

TEST_F(EventScan, RepeatRules) {
    check(
        {
            {u"every day"_s, {u"repeat 'every day' p2 daily/1[]"_s}},
            {u"tutti i giorni"_s, {u"repeat 'tutti i giorni' p2 daily/1[]"_s}},
            {u"every other day"_s, {u"repeat 'every other day' p2 daily/2[]"_s}},
            {u"ogni 3 giorni"_s, {u"repeat 'ogni 3 giorni' p2 daily/3[]"_s}},
            {u"tutte le settimane"_s, {u"repeat 'tutte le settimane' p2 weekly/1[]"_s}},
            {u"ogni altra settimana"_s, {u"repeat 'ogni altra settimana' p2 weekly/2[]"_s}},
            {u"every 2 weeks on monday and thursday"_s,
             {u"repeat 'every 2 weeks on monday and thursday' p2 weekly/2[1,4]"_s, u"day 'on monday' p6 2025-03-10"_s,
              u"day 'thursday' p6 2025-03-06"_s}},
            {u"every monday, wednesday & friday"_s,
             {u"repeat 'every monday, wednesday & friday' p2 weekly/1[1,3,5]"_s, u"day 'monday' p6 2025-03-10"_s,
              u"day 'wednesday' p6 2025-03-05"_s, u"day 'friday' p6 2025-03-07"_s}},
            {u"Ogni Lunedì e giovedì"_s,
             {u"repeat 'Ogni Lunedì e giovedì' p2 weekly/1[1,4]"_s, u"day 'Lunedì' p6 2025-03-10"_s,
              u"day 'giovedì' p6 2025-03-06"_s}},
            {u"tutti i giorni feriali"_s, {u"repeat 'tutti i giorni feriali' p2 weekly/1[1,2,3,4,5]"_s}},
            {u"every 3 months"_s, {u"repeat 'every 3 months' p2 monthly/3[]"_s}},
            {u"every day on mon"_s, {u"repeat 'every day on mon' p2 weekly/1[1]"_s, u"day 'on mon' p6 2025-03-10"_s}},
            {u"every"_s, {}},
            {u"riunione ogni"_s, {}},
            {u"every other"_s, {}},
            {u"every 2 mondays"_s, {u"day 'mondays' p6 2025-03-10"_s}},
            {u"every 0 days"_s, {u"repeat 'every 0 days' p2 daily/1[]"_s}},
            {u"every 1 days"_s, {u"repeat 'every 1 days' p2 daily/1[]"_s}},
            {u"every 99999999999999999999 days"_s, {u"repeat 'every 99999999999999999999 days' p2 daily/1[]"_s}},
            {u"every monday and monday"_s,
             {u"repeat 'every monday and monday' p2 weekly/1[1]"_s, u"day 'monday' p6 2025-03-10"_s,
              u"day 'monday' p6 2025-03-10"_s}},
            {u"every weekday and saturday"_s,
             {u"repeat 'every weekday and saturday' p2 weekly/1[1,2,3,4,5,6]"_s, u"day 'saturday' p6 2025-03-08"_s}},
            {u"every saturday and weekday"_s,
             {u"repeat 'every saturday' p2 weekly/1[6]"_s, u"day 'saturday' p6 2025-03-08"_s}},
            {u"everyday"_s, {}},
            {u"every other week every friday"_s,
             {u"repeat 'every other week' p2 weekly/2[]"_s, u"repeat 'every friday' p2 weekly/1[5]"_s,
              u"day 'friday' p6 2025-03-07"_s}},
        },
        test::eventContext());
}

TEST(EventClockMinute, ReadsHoursWithTheAfternoonGuess) {
    struct Case {
        std::optional<QString> hour, minute, ampm;
        std::optional<qint64> expected;
    };
    const std::vector<Case> cases{
        {u"9"_s, {}, {}, 540},      {u"3"_s, u"30"_s, {}, 930},  {u"7"_s, {}, {}, 420},
        {u"6"_s, {}, {}, 1080},     {u"12"_s, {}, u"pm"_s, 720}, {u"12"_s, {}, u"AM"_s, 0},
        {u"0"_s, {}, u"pm"_s, 720}, {u"13"_s, {}, u"pm"_s, 780}, {u"24"_s, {}, {}, {}},
        {u"9"_s, u"75"_s, {}, {}},  {{}, u"10"_s, {}, {}},       {u""_s, {}, {}, {}},
        {u"9"_s, u"x"_s, {}, 540},  {u"0"_s, {}, {}, 0},         {u"11"_s, {}, u"later"_s, 660},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hour.value_or(u"-"_s).toStdString() + " " + c.minute.value_or(u"-"_s).toStdString());
        EXPECT_EQ(clockMinute(c.hour, c.minute, c.ampm), c.expected);
    }
}

TEST(EventSurname, MovesOverTheRestOfTheFullName) {
    const QString text = u"with Ivo bàssi tomorrow"_s;
    EXPECT_EQ(skipSurname(text, 8, test::ivo()), 14);
    EXPECT_EQ(skipSurname(u"with Ivo tomorrow"_s, 8, test::ivo()), 8);
    EXPECT_EQ(skipSurname(u"with Ivo Bassi@x.io"_s, 8, test::ivo()), 8);
    const Contact single = test::contact(5, u"al"_s, u"Al"_s, u"Al"_s);
    EXPECT_EQ(skipSurname(u"with Al Al"_s, 7, single), 7);
    EXPECT_EQ(skipSurname(u"with Al Al"_s, 7, test::contact(6, u"al"_s, u"Al"_s)), 7);
}

TEST(EventCollect, KeepsOffsetsIntoTheWholeText) {
    QList<Span> spans;
    const auto maker = [](const QRegularExpressionMatch&) { return std::optional(Span()); };
    collect(u"ab"_s, SpanKind::allday, 9, maker, u"ab xx ab ab"_s, {3, 10}, spans);
    ASSERT_EQ(spans.size(), 1);
    EXPECT_EQ(spans.first().s, 6);
    EXPECT_EQ(spans.first().e, 8);
    EXPECT_EQ(spans.first().prio, 9);
    EXPECT_EQ(colorNamed(u"ROSA"_s), colorNamed(u"pink"_s));
    EXPECT_EQ(colorNamed(u"rosa"_s)->value, u"#ec4899"_s);
    EXPECT_FALSE(colorNamed(u"teal"_s));
}

}  // namespace
}  // namespace velmora
