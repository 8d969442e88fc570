#include <gtest/gtest.h>

#include "event_sentence_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;
using namespace QuickSentence;
using test::day;
using Kind = BlockDraft::Kind;

class EventTexts : public test::RomeCalendar {
protected:
    Calendar calendar = test::romeCalendar();
    QDateTime now = test::wednesday();  // Wednesday 5 March 2025
    Context context = test::eventContext({test::ivo(), test::nora()});

    Facts withRepeat(Repeat rule, QDateTime on = day(2025, 3, 21)) {
        Facts facts;
        facts.day = std::move(on);
        facts.repeat = std::move(rule);
        return facts;
    }
    Facts facts(const QString& text) {
        return read(findSpans(text, Kind::event, context), Base{now, 600, 660}, context);
    }
};

TEST_F(EventTexts, DayLabelsAndPhrases) {
    EXPECT_EQ(dayLabel(day(2025, 3, 5), now, calendar), u"Today"_s);
    EXPECT_EQ(dayLabel(test::at(2025, 3, 6, 23, 59), now, calendar), u"Tomorrow"_s);
    EXPECT_EQ(dayLabel(day(2025, 3, 4), now, calendar), u"Tue 4"_s);
    EXPECT_EQ(dayLabel(day(2025, 3, 14), now, calendar), u"Fri 14"_s);
    EXPECT_EQ(dayDistance(now, day(2025, 4, 1), calendar), 27);

    struct Case {
        QDateTime date;
        QString english;
        QString italian;
    };
    const std::vector<Case> cases{
        {day(2025, 3, 5), u"today"_s, u"oggi"_s},   {day(2025, 3, 6), u"tomorrow"_s, u"domani"_s},
        {day(2025, 3, 7), u"fri"_s, u"ven"_s},      {day(2025, 3, 11), u"tue"_s, u"mar"_s},
        {day(2025, 3, 12), u"mar 12"_s, u"12/3"_s}, {day(2025, 3, 4), u"mar 4"_s, u"4/3"_s},
        {day(2026, 1, 5), u"jan 5"_s, u"5/1"_s},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dayWords(c.date, now, false, calendar), c.english);
        EXPECT_EQ(dayWords(c.date, now, true, calendar), c.italian);
    }
}

TEST_F(EventTexts, DurationsOrdinalsAndClockPhrases) {
    const std::vector<std::pair<qint64, QString>> durations{
        {0, u"0m"_s}, {45, u"45m"_s}, {60, u"1h"_s}, {61, u"1h 1m"_s}, {150, u"2h 30m"_s}};
    for (const auto& [minutes, text] : durations) EXPECT_EQ(durationText(minutes), text);
    const std::vector<std::pair<qint64, QString>> lengths{
        {59, u"59m"_s}, {60, u"1h"_s}, {61, u"1h01"_s}, {90, u"1h30"_s}, {125, u"2h05"_s}};
    for (const auto& [minutes, text] : lengths) EXPECT_EQ(lengthWords(minutes), text);
    QStringList ordinals;
    for (const qint64 n : {1, 2, 3, 4, 11, 12, 13, 21, 22, 23, 31, 111}) ordinals.append(ordinal(n));
    EXPECT_EQ(ordinals, (QStringList{u"1st"_s, u"2nd"_s, u"3rd"_s, u"4th"_s, u"11th"_s, u"12th"_s, u"13th"_s, u"21st"_s,
                                     u"22nd"_s, u"23rd"_s, u"31st"_s, u"111st"_s}));
    EXPECT_EQ(timeWords(1440, false), u"at 24:00"_s);
    EXPECT_EQ(timeWords(570, true), u"alle 09:30"_s);
    EXPECT_EQ(timeWords(545, false), u"at 09:05"_s);
    EXPECT_EQ(rangeWords(540, 630), u"09:00-10:30"_s);
    EXPECT_EQ(endsWords(u"4w"_s, false), u"for 4 weeks"_s);
    EXPECT_EQ(endsWords(u"3m"_s, true), u"per 3 mesi"_s);
    EXPECT_EQ(endsWords(u"8w"_s, true), u"per 8 settimane"_s);
    EXPECT_EQ(endsWords(u"2y"_s, false), QString());
    EXPECT_EQ(repeatWords(RepeatKind::weekly, {4, 1}, false), u"every mon, thu"_s);
    EXPECT_EQ(repeatWords(RepeatKind::weekly, {0, 1}, true), u"ogni lun, dom"_s);
    EXPECT_EQ(repeatWords(RepeatKind::never, {1}, true), QString());
    EXPECT_EQ(repeatWords(RepeatKind::weekdays, {}, true), u"ogni giorno feriale"_s);
}

TEST_F(EventTexts, RepeatDescriptions) {
    const auto text = [&](Repeat rule, std::optional<qint64> count = {}, std::optional<QDateTime> until = {}) {
        Facts facts = withRepeat(std::move(rule));
        facts.count = count;
        facts.until = until;
        return repeatText(facts, calendar);
    };
    EXPECT_EQ(repeatText(Facts{}, calendar), QString());
    EXPECT_EQ(text({Freq::daily, 1, {}}), u"Every day"_s);
    EXPECT_EQ(text({Freq::daily, 2, {}}), u"Every 2 days"_s);
    EXPECT_EQ(text({Freq::weekly, 1, {4, 1}}), u"Every Mon, Thu"_s);
    EXPECT_EQ(text({Freq::weekly, 1, {5, 1}}), u"Every Mon, Fri"_s);
    EXPECT_EQ(text({Freq::weekly, 1, {0, 1}}), u"Every Mon, Sun"_s);
    EXPECT_EQ(text({Freq::weekly, 1, {5, 4, 3, 2, 1}}), u"Every weekday"_s);
    EXPECT_EQ(text({Freq::weekly, 2, {1, 2, 3, 4, 5}}), u"Every other week on Mon, Tue, Wed, Thu, Fri"_s);
    EXPECT_EQ(text({Freq::weekly, 2, {5}}), u"Every other week on Fri"_s);
    EXPECT_EQ(text({Freq::weekly, 3, {2, 3}}, 6), u"Every 3 weeks on Tue, Wed, 6 times"_s);
    EXPECT_EQ(text({Freq::weekly, 1, {}}), u"Every "_s);
    EXPECT_EQ(text({Freq::monthly, 1, {}}, {}, day(2025, 12, 19)), u"Monthly on the 21st until Dec 19"_s);
    EXPECT_EQ(text({Freq::monthly, 4, {}}), u"Every 4 months on the 21st"_s);

    EXPECT_EQ(repeatKind(std::nullopt), RepeatKind::never);
    EXPECT_EQ(repeatKind(Repeat{Freq::weekly, 1, {5, 4, 3, 2, 1}}), RepeatKind::weekdays);
    EXPECT_EQ(repeatKind(Repeat{Freq::weekly, 2, {1, 2, 3, 4, 5}}), RepeatKind::weekly);
    EXPECT_EQ(repeatKind(Repeat{Freq::daily, 3, {}}), RepeatKind::daily);
    EXPECT_EQ(repeatKind(Repeat{Freq::monthly, 1, {}}), RepeatKind::monthly);
}

TEST_F(EventTexts, EndKeys) {
    const std::vector<std::pair<QString, QString>> cases{
        {u"daily for 4 weeks"_s, u"4w"_s},
        {u"ogni giorno per 4 settimane"_s, u"4w"_s},
        {u"daily for 3 months"_s, u"3m"_s},
        {u"daily for 5 weeks"_s, u"custom"_s},
        {u"daily 10 times"_s, u"custom"_s},
        {u"daily until friday"_s, u"custom"_s},
        {u"daily"_s, u"none"_s},
        {u"lunch for 4 weeks"_s, u"none"_s},
    };
    for (const auto& [text, key] : cases) EXPECT_EQ(endsKey(facts(text)), key) << text.toStdString();
}

TEST_F(EventTexts, PeopleTitles) {
    const Contact ivoBassi = test::contact(3, u"ivo"_s, u"Ivo Bassi"_s);
    Facts f;
    f.guests = {Guest{ivoBassi, {}, {}}};
    EXPECT_EQ(peopleTitle(f, u"Lia Conti"_s), u"Lia and Ivo"_s);
    EXPECT_EQ(peopleTitle(f, std::nullopt), u"Meeting with Ivo"_s);
    f.guests.append(Guest{{}, u"nora@x.io"_s, {}});
    f.guests.append(Guest{{}, {}, u"Bob"_s});
    EXPECT_EQ(peopleTitle(f, u"Lia"_s), u"Lia, Ivo, nora and Bob"_s);
    EXPECT_EQ(peopleTitle(f, u"   "_s), u"Ivo, nora and Bob"_s);
    f.title = u" Sync "_s;
    EXPECT_EQ(peopleTitle(f, u"Lia"_s), std::nullopt);
    EXPECT_EQ(peopleTitle(Facts{}, u"Lia"_s), std::nullopt);
    Facts unnamed;
    unnamed.guests = {Guest{{}, u""_s, {}}};
    EXPECT_EQ(peopleTitle(unnamed, std::nullopt), std::nullopt);
}

TEST_F(EventTexts, SentenceEdits) {
    const QString call = u"call at 3 friday"_s;
    const Facts read = facts(call);
    const Span at3 = read.spans.first();
    ASSERT_EQ(call.mid(at3.s, at3.e - at3.s), u"at 3"_s);
    EXPECT_EQ(replaceSpan(call, at3, u"alle 15:00"_s), u"call alle 15:00 friday"_s);
    EXPECT_EQ(replaceSpan(call, at3, QString()), u"call friday"_s);
    EXPECT_EQ(replaceSpan(u"at 3 call"_s, Span{.s = 0, .e = 4}, u"at 4"_s), u"at 4 call"_s);
    EXPECT_EQ(replaceSpan(u"call at 3"_s, Span{.s = 5, .e = 40}, QString()), u"call"_s);
    EXPECT_EQ(setPhrase(u"standup"_s, facts(u"standup"_s), {SpanKind::repeat}, u"every day"_s), u"standup every day"_s);
    EXPECT_EQ(setPhrase(u"standup"_s, facts(u"standup"_s), {SpanKind::repeat}, QString()), u"standup"_s);
    EXPECT_EQ(setPhrase(call, read, {SpanKind::day}, u"tomorrow"_s), u"call at 3 tomorrow"_s);
    EXPECT_EQ(setPhrase(call, read, {SpanKind::time, SpanKind::range}, QString()), u"call friday"_s);
    EXPECT_EQ(appendPhrase(u"  lunch \t\n"_s, u"at 1"_s), u"lunch at 1"_s);
    EXPECT_EQ(appendPhrase(QString(), u"at 1"_s), u"at 1"_s);
    EXPECT_EQ(tidySpaces(u"  a \t  b  "_s), u"a b"_s);

    const QString lunch = u"lunch with ivo and nora friday"_s;
    const Facts guests = facts(lunch);
    EXPECT_EQ(removeGuest(lunch, guests, Guest{test::nora(), {}, {}}), u"lunch friday @ivo"_s);
    const QString alone = u"lunch with ivo friday"_s;
    EXPECT_EQ(removeGuest(alone, facts(alone), Guest{test::ivo(), {}, {}}), u"lunch friday"_s);
    EXPECT_EQ(removeGuest(alone, facts(alone), Guest{test::nora(), {}, {}}), alone);
    const QString typed = u"sync @zz bob@x.io"_s;
    EXPECT_EQ(removeGuest(typed, facts(typed), Guest{{}, u"bob@x.io"_s, {}}), u"sync @zz"_s);
}

TEST_F(EventTexts, FreeStarts) {
    EXPECT_EQ(freeStarts(60, 0, 3, {{540, 600}}), (QList<qint64>{480, 600, 660}));
    EXPECT_EQ(freeStarts(60, 1100, 5, {}), QList<qint64>{});
    EXPECT_EQ(freeStarts(45, 0, 3, {}), (QList<qint64>{480, 525, 570}));
    EXPECT_EQ(freeStarts(30, 1095, 5, {}), QList<qint64>{1110});
    EXPECT_EQ(freeStarts(60, 0, 0, {}), QList<qint64>{});
    EXPECT_EQ(freeStarts(std::numeric_limits<qint64>::max(), 0, 5, {}), QList<qint64>{});
    EXPECT_EQ(freeStarts(-5, 1100, 100, {}).size(), 2);  // 1110 and 1140: nothing starts after 19:00
}

// Every phrase written back into a sentence reads again as the value it was written from.
TEST_F(EventTexts, WriteBackPhrasesReadBack) {
    const auto spanOf = [&](const QString& phrase, SpanKind kind) -> std::optional<Span> {
        const Pick pick = findSpans(u"sync "_s + phrase, Kind::slot, context);
        for (const Span& span : pick.spans) {
            if (span.kind == kind) return span;
        }
        return std::nullopt;
    };
    for (const bool italian : {false, true}) {
        SCOPED_TRACE(italian ? "italian" : "english");
        for (const QDateTime& date : {day(2025, 3, 5), day(2025, 3, 6), day(2025, 3, 7), day(2025, 3, 10),
                                      day(2025, 3, 11), day(2025, 4, 20), day(2026, 2, 28)}) {
            const QString phrase = dayWords(date, now, italian, calendar);
            const auto span = spanOf(phrase, SpanKind::day);
            ASSERT_TRUE(span) << phrase.toStdString();
            EXPECT_EQ(span->date, date) << phrase.toStdString();
        }
        for (const qint64 minute : {0, 420, 545, 570, 780, 1425}) {
            const auto span = spanOf(timeWords(minute, italian), SpanKind::time);
            ASSERT_TRUE(span) << minute;
            EXPECT_EQ(span->minute, minute);
        }
        for (const auto& [kind, days] : std::vector<std::pair<RepeatKind, QList<qint64>>>{{RepeatKind::daily, {}},
                                                                                          {RepeatKind::weekdays, {}},
                                                                                          {RepeatKind::weekly, {4, 1}},
                                                                                          {RepeatKind::weekly, {0, 6}},
                                                                                          {RepeatKind::monthly, {}}}) {
            const QString phrase = repeatWords(kind, days, italian);
            const auto span = spanOf(phrase, SpanKind::repeat);
            ASSERT_TRUE(span) << phrase.toStdString();
            EXPECT_EQ(repeatKind(span->repeat), kind) << phrase.toStdString();
            if (kind == RepeatKind::weekly) {
                EXPECT_EQ(QSet<qint64>(span->repeat->days.begin(), span->repeat->days.end()),
                          QSet<qint64>(days.begin(), days.end()));
            }
        }
        for (const EndPreset& preset : endPresets()) {
            const QString sentence =
                repeatWords(RepeatKind::daily, {}, italian) + u' ' + endsWords(preset.key, italian);
            EXPECT_EQ(endsKey(facts(sentence)), preset.key) << sentence.toStdString();
        }
    }
    const auto range = spanOf(rangeWords(540, 630), SpanKind::range);
    ASSERT_TRUE(range);
    EXPECT_EQ(range->range, (ClockRange{540, 630}));
    for (const qint64 minutes : {5, 45, 60, 65, 90, 120, 600}) {
        const auto span = spanOf(lengthWords(minutes), SpanKind::dur);
        ASSERT_TRUE(span) << minutes;
        EXPECT_EQ(span->minutes, minutes);
    }
}

}  // namespace
}  // namespace velmora
