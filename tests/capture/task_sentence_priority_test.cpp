#include <gtest/gtest.h>

#include "capture/task_sentence_priority.h"
#include "capture_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;
using namespace NaturalLanguageTask;

TEST(TaskSentencePriority, WordListsAndTheirPatterns) {
    EXPECT_EQ(highPriorityWords().size(), 94);
    EXPECT_EQ(lowPriorityWords().size(), 106);
    EXPECT_EQ(highPriorityWords().first(), u"alta priorita"_s);
    EXPECT_EQ(lowPriorityWords().last(), u"unwichtig"_s);
}

TEST(TaskSentencePriority, Levels) {
    struct Case {
        QString text;
        bool exclamations;
        TaskPriority priority;
        bool matched;
        QList<TextRange> ranges;
    };
    const std::vector<Case> cases{
        {u"urgent but no rush"_s, false, TaskPriority::low, true, {{0, 6}, {11, 18}}},
        {u"urgent but no rush"_s, true, TaskPriority::low, true, {{0, 6}, {11, 18}}},
        {u"no rush!!"_s, true, TaskPriority::high, true, {{0, 7}, {7, 9}}},
        {u"no rush!!"_s, false, TaskPriority::low, true, {{0, 7}}},
        {u"call the bank"_s, true, TaskPriority::medium, false, {}},
        {u"fix it!"_s, false, TaskPriority::medium, false, {}},
        {u"ship ! now !!!"_s, true, TaskPriority::high, true, {{5, 6}, {11, 14}}},
        {u"p0 bug"_s, false, TaskPriority::high, true, {{0, 2}}},
        {u"sev1 outage"_s, false, TaskPriority::high, true, {{0, 4}}},
        {u"show-stopper"_s, false, TaskPriority::high, true, {{0, 12}}},
        {u"p2 bug"_s, false, TaskPriority::medium, false, {}},
        {u"subito"_s, false, TaskPriority::high, true, {{0, 6}}},
        {u"quando hai tempo"_s, false, TaskPriority::low, true, {{0, 16}}},
        {u"non c'e fretta"_s, false, TaskPriority::low, true, {{0, 14}}},
        {u"so schnell wie moglich"_s, false, TaskPriority::high, true, {{0, 22}}},
        {u"importante"_s, false, TaskPriority::high, true, {{0, 10}}},
        {u"unimportant"_s, false, TaskPriority::medium, false, {}},
        {QString(), true, TaskPriority::medium, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const PriorityReading reading = detectPriority(c.text, c.exclamations);
        EXPECT_EQ(reading.priority, c.priority);
        EXPECT_EQ(reading.matched, c.matched);
        EXPECT_EQ(reading.ranges, c.ranges);
    }
}

TEST(TaskSentencePriority, Lengths) {
    struct Case {
        QString text;
        std::optional<DurationMatch> duration;
        QList<TextRange> excluded = {};
    };
    const std::vector<Case> cases{
        {u"=45"_s, DurationMatch{45, {0, 3}}},
        {u"=1,5h"_s, DurationMatch{90, {0, 5}}},
        {u"= 2 ore"_s, DurationMatch{120, {0, 7}}},
        // The "=" form decides alone, even without a length.
        {u"=0 for 30 min"_s, std::nullopt},
        {u"1h30"_s, DurationMatch{90, {0, 4}}},
        {u"1 h 30 min"_s, DurationMatch{90, {0, 10}}},
        {u"2 ore"_s, DurationMatch{120, {0, 5}}},
        {u"45 min"_s, DurationMatch{45, {0, 6}}},
        {u"1.5 hours"_s, DurationMatch{90, {0, 9}}},
        {u"30 minuti 10"_s, std::nullopt},
        {u"in 2 hours"_s, std::nullopt},
        {u"tra 2 ore"_s, std::nullopt},
        {u"within 3h"_s, std::nullopt},
        {u"report for 2h"_s, DurationMatch{120, {7, 13}}},
        {u"da 20 min"_s, DurationMatch{20, {0, 9}}},
        {u"0 min"_s, std::nullopt},
        {u"5 minutes"_s, DurationMatch{5, {0, 9}}},
        {u"2 hrs"_s, DurationMatch{120, {0, 5}}},
        {u"10 mph"_s, std::nullopt},
        // A phrase overlapping the clock or date ranges is passed over for the next one.
        {u"at 10 min then 20 min"_s, DurationMatch{20, {15, 21}}, {{0, 8}}},
        // Beyond 64 bits: no length rather than a wrapped one.
        {u"=99999999999999999999h"_s, std::nullopt},
        {u"99999999999999999999h"_s, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(findDuration(c.text, c.excluded), c.duration);
    }
}

TEST(TaskSentencePriority, Language) {
    const std::vector<std::pair<QString, DetectedLang>> cases{
        {QString(), DetectedLang::it},
        {u"call the bank tomorrow"_s, DetectedLang::en},
        {u"chiama la banca domani"_s, DetectedLang::it},
        {u"task"_s, DetectedLang::it},
        {u"for per"_s, DetectedLang::it},
        {u"buy milk"_s, DetectedLang::it},
        {u"send the and"_s, DetectedLang::en},
    };
    for (const auto& [text, lang] : cases) EXPECT_EQ(detectLanguage(text), lang) << text.toStdString();
}

}  // namespace
}  // namespace velmora
