#include <gtest/gtest.h>

#include "capture/slot_sentence.h"
#include "capture/taken_hour.h"
#include "event_sentence_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;
using test::at;

class SlotSentences : public test::RomeCalendar {
protected:
    ParseOptions options() const {
        ParseOptions o;
        o.members = {test::human(1, u"Marco Rossi"_s, u"marco@example.com"_s)};
        o.workspaces = {{test::id(30), u"Design"_s}};
        o.now = test::wednesday();  // Wednesday 5 March 2025, 10:00
        return o;
    }
    // A slot drawn on Thursday 6 March from 14:00 to 15:00.
    SlotSentence::Reading readSlot(const QString& text, QDateTime start = at(2025, 3, 6, 14),
                                   QDateTime end = at(2025, 3, 6, 15)) {
        return SlotSentence::read(text, start, end, options(), test::romeCalendar());
    }
    static QStringList titles(const SlotSentence::Reading& reading) {
        QStringList list;
        for (const NaturalTaskResult& task : reading.segments) list.append(task.title);
        return list;
    }
};

TEST_F(SlotSentences, WithoutEventWordsTheSlotStays) {
    const auto reading = readSlot(u"write the report > send it"_s);
    EXPECT_EQ(reading.start, at(2025, 3, 6, 14));
    EXPECT_EQ(reading.end, at(2025, 3, 6, 15));
    EXPECT_TRUE(reading.placedBy.isEmpty());
    EXPECT_EQ(titles(reading), (QStringList{u"Write the report"_s, u"Send it"_s}));
    // Even a slot shorter than five minutes, or one running past midnight.
    EXPECT_EQ(readSlot(u"tidy"_s, at(2025, 3, 6, 14), at(2025, 3, 6, 14, 3)).end, at(2025, 3, 6, 14, 3));
    EXPECT_EQ(readSlot(u"deploy"_s, at(2025, 3, 6, 23), at(2025, 3, 7, 1)).end, at(2025, 3, 7, 1));
}

TEST_F(SlotSentences, EventWordsPlaceTheSlotAndLeaveTheTitles) {
    const auto reading = readSlot(u"review deck tomorrow at 10 with Marco Rossi"_s);
    EXPECT_EQ(reading.start, at(2025, 3, 6, 10));
    EXPECT_EQ(reading.end, at(2025, 3, 6, 11));
    EXPECT_EQ(reading.placedBy.size(), 2);
    EXPECT_EQ(titles(reading), QStringList{u"Review deck"_s});
    ASSERT_EQ(reading.segments.first().assignees.size(), 1);
    EXPECT_FALSE(reading.segments.first().scheduledAt);

    const auto ranged = readSlot(u"venerdì 9-11 revisione"_s);
    EXPECT_EQ(ranged.start, at(2025, 3, 7, 9));
    EXPECT_EQ(ranged.end, at(2025, 3, 7, 11));
    EXPECT_EQ(titles(ranged), QStringList{u"Revisione"_s});
    // A short drawn slot is read from a base of at least five minutes.
    const auto longer = readSlot(u"tidy friday"_s, at(2025, 3, 6, 14), at(2025, 3, 6, 14, 3));
    EXPECT_EQ(longer.start, at(2025, 3, 7, 14));
    EXPECT_EQ(longer.end, at(2025, 3, 7, 14, 5));
}

TEST_F(SlotSentences, ATimeOnlyTheTaskReaderTakes) {
    // "alla" is no clock word of the event reader: the task's own time moves the slot.
    auto reading = readSlot(u"chiama Marco alla 9"_s);
    EXPECT_EQ(reading.start, at(2025, 3, 6, 9));
    EXPECT_EQ(reading.end, at(2025, 3, 6, 10));
    EXPECT_FALSE(reading.segments.first().scheduledAt);
    EXPECT_FALSE(reading.segments.first().scheduledLabel);

    // The event reader took a time: the task's time is dropped and the slot stays where it put it.
    reading = readSlot(u"call Marco at 3pm alla 10"_s);
    EXPECT_EQ(reading.start, at(2025, 3, 6, 15));
    EXPECT_EQ(reading.end, at(2025, 3, 6, 16));
    EXPECT_FALSE(reading.segments.first().scheduledAt);

    // A time in the second task stays with the second task.
    reading = readSlot(u"scrivi bozza > chiama Marco alla 9"_s);
    EXPECT_EQ(reading.start, at(2025, 3, 6, 14));
    ASSERT_EQ(reading.segments.size(), 2);
    EXPECT_TRUE(reading.segments[1].scheduledAt);
}

TEST_F(SlotSentences, OnlyTheFirstTasksOwnWordsPlaceTheSlot) {
    for (const QString& text :
         {u"read \"tomorrow at 10\" notes"_s, u"read https://x.io/tomorrow/at-10 notes"_s, u"plan: tomorrow at 10"_s,
          u"pack -tomorrow at 10"_s, u"write > review tomorrow at 10"_s}) {
        SCOPED_TRACE(text.toStdString());
        const auto reading = readSlot(text);
        EXPECT_EQ(reading.start, at(2025, 3, 6, 14));
        EXPECT_EQ(reading.end, at(2025, 3, 6, 15));
        EXPECT_TRUE(reading.placedBy.isEmpty());
    }
    EXPECT_EQ(SlotSentence::eventText(u"read \"a\" at https://x.io/y now: later -item > next"_s),
              u"read ¦¦¦ at ¦¦¦¦¦¦¦¦¦¦¦¦¦¦ now"_s);
    EXPECT_EQ(SlotSentence::eventText(QString()), QString());
}

TEST_F(SlotSentences, WorkspaceOfAReading) {
    EXPECT_EQ(readSlot(u"plan > ship %design"_s).workspace(), (ParsedWorkspace{test::id(30), u"Design"_s}));
    EXPECT_EQ(readSlot(u"plan > ship"_s).workspace(), std::nullopt);
}

TEST_F(SlotSentences, PreparedRequests) {
    const auto task = [](QString title) { return NaturalTaskResult::plain(title); };
    QuickCreateTasks request{{task(QString()), task(u"Draft"_s), task(u"Review"_s)},
                             test::id(50),
                             TaskPriority::low,
                             at(2025, 3, 6, 14),
                             at(2025, 3, 6, 14, 10),
                             {}};
    request.chain[2].priority = TaskPriority::high;
    request.chain[2].priorityMatched = true;
    QuickCreateTasks ready = request.prepared();
    EXPECT_EQ(ready.chain[0].durationMinutes, std::nullopt);  // untitled: passed over
    EXPECT_EQ(ready.chain[1].durationMinutes, 15);            // a 10-minute slot gives at least 15
    EXPECT_EQ(ready.chain[2].durationMinutes, std::nullopt);
    EXPECT_EQ(ready.chain[1].priority, TaskPriority::low);
    EXPECT_EQ(ready.chain[2].priority, TaskPriority::high);
    EXPECT_EQ(ready.fallbackProjectId, test::id(50));

    request.end = at(2025, 3, 6, 14, 45);
    request.chain[1].durationMinutes = 20;
    EXPECT_EQ(request.prepared().chain[1].durationMinutes, 20);
    request.chain[1].durationMinutes.reset();
    EXPECT_EQ(request.prepared().chain[1].durationMinutes, 45);

    request.chain[1].scheduledAt = at(2025, 3, 7, 9);
    request.chain[1].scheduledLabel = u"ven 7 mar, 09:00"_s;
    request.chain[2].scheduledAt = at(2025, 3, 8, 9);
    ready = request.prepared();
    EXPECT_EQ(ready.start, at(2025, 3, 7, 9));
    EXPECT_EQ(ready.end, at(2025, 3, 7, 9, 45));
    EXPECT_FALSE(ready.chain[1].scheduledAt || ready.chain[1].scheduledLabel);
    EXPECT_EQ(ready.chain[2].scheduledAt, at(2025, 3, 8, 9));
}

TEST(TakenHourChoices, CompareFieldByField) {
    const TakenHour::Choices choices{
        2,
        test::at(2025, 3, 6, 10),
        30,
        {{u"evt1"_s, u"Standup"_s, test::at(2025, 3, 6, 10), test::at(2025, 3, 6, 10, 15)}},
        {test::at(2025, 3, 6, 11)}};
    TakenHour::Choices other = choices;
    EXPECT_EQ(choices, other);
    other.with.first().title = u"Retro"_s;
    EXPECT_NE(choices, other);
    EXPECT_NE(qHash(choices.with.first()), qHash(other.with.first()));
}

}  // namespace
}  // namespace velmora
