// Slot topics: the words a slot is about, how a task fits them, and taking a task's piece out of
// the best room with space.
#include <gtest/gtest.h>

#include <limits>

#include "models/slot_topic.h"
#include "support/qt_printers.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;
using SlotTopic::Room;
using SlotTopic::Span;
using SlotTopic::TaskTopic;

TEST(SlotTopicWords, NormalizeAndKeepTheMeaningfulWords) {
    EXPECT_EQ(SlotTopic::normalized(u"  Contabilità — E-mail/Clienti!! "_s), u"contabilita email clienti"_s);
    EXPECT_EQ(SlotTopic::normalized(u"日本"_s), u""_s);
    EXPECT_EQ(SlotTopic::words(u"Time for PR and UI of the ab app"_s), (QList<QString>{u"pr"_s, u"ui"_s, u"app"_s}));

    const SlotTopic::Topic sync = SlotTopic::topic(u"Sync settimanale"_s);
    EXPECT_EQ(sync.groups, (QList<QString>{u"meetings"_s}));
    EXPECT_EQ(sync.terms, (QList<QString>{u"sync"_s, u"settimanale"_s, u"meeting"_s, u"meetings"_s, u"riunione"_s, u"riunioni"_s,
                                          u"standup"_s}));
    EXPECT_EQ(SlotTopic::topic(u"Deep focus"_s).terms, (QList<QString>{u"deep"_s, u"focus"_s}));
    EXPECT_EQ(SlotTopic::matchingWord(u"Fatturazione marzo"_s, {u"fattura"_s}), u"fatturazione"_s);
    EXPECT_EQ(SlotTopic::matchingWord(u"Fatt"_s, {u"fattura"_s}), std::nullopt) << "shorter than five letters";
    EXPECT_EQ(SlotTopic::matchingWord(u"Bugfix login"_s, {u"bug"_s, u"bugs"_s}), std::nullopt);
}

TEST(SlotTopicWords, MatchScoresAreaSourceTitleAndProject) {
    SlotTopic::Topic mail = SlotTopic::topic(u"Emails"_s, u"AREA-1"_s);
    const struct {
        const char* name;
        TaskTopic task;
        std::optional<SlotTopic::Match> match;
    } cases[] = {
        {"nothing", {u"Plan the offsite"_s}, std::nullopt},
        {"project alone is not enough", {u"Plan"_s, u"Newsletter"_s}, std::nullopt},
        {"title", {u"Reply to Ann"_s}, SlotTopic::Match{2, u"\u201Creply\u201D"_s}},
        {"source", {u"Ann asked"_s, std::nullopt, std::nullopt, u"gmail"_s}, SlotTopic::Match{2, u"From Gmail"_s}},
        {"slack source, no chat group", {u"Ann asked"_s, std::nullopt, std::nullopt, u"slack"_s}, std::nullopt},
        {"everything", {u"Reply to Ann"_s, u"Newsletter"_s, u"AREA-1"_s, u"outlook"_s},
         SlotTopic::Match{8, u"Same area \u00B7 From Outlook \u00B7 \u201Creply\u201D"_s}},
        {"area and project", {u"Plan"_s, u"Newsletter"_s, u"AREA-1"_s}, SlotTopic::Match{4, u"Same area \u00B7 In Newsletter"_s}},
    };
    for (const auto& c : cases) EXPECT_EQ(SlotTopic::match(mail, c.task), c.match) << c.name;
    EXPECT_EQ(SlotTopic::match(SlotTopic::topic(u"Chat"_s), {u"x"_s, std::nullopt, std::nullopt, u"slack"_s})->why, u"From slack"_s);
}

struct Slot {
    int n = 0;
    friend bool operator==(const Slot&, const Slot&) = default;
};

QList<Room<Slot>> rooms() {
    return {
        {{0}, SlotTopic::topic(u"Focus"_s), {{0, 100}}},                 // matches nothing
        {{1}, SlotTopic::topic(u"Emails"_s, u"A"_s), {{0, 10}}},         // scores 5 for a mail task of area A
        {{2}, SlotTopic::topic(u"Emails"_s), {{0, 30}, {50, 120}}},       // scores 2
        {{3}, SlotTopic::topic(u"Inbox replies"_s), {{0, 60}}},          // scores 2, later in the list
    };
}

TEST(SlotTopicTake, TakesFromTheBestRoomWithSpaceAndLeavesTheRest) {
    const TaskTopic mail{u"Reply to the emails"_s, std::nullopt, u"A"_s};
    const double anyTime = -std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        TaskTopic task;
        double length;
        double notBefore;
        std::optional<qsizetype> room;
        double start;
        QList<Span> left;  // the chosen room's free spans afterwards
    } cases[] = {
        {"best score that fits, exact fit used up", mail, 10, anyTime, 1, 0, {}},
        {"full best loses to a lower score", mail, 20, anyTime, 2, 0, {{20, 30}, {50, 120}}},
        {"equal scores: earlier room first", {u"Reply"_s}, 25, anyTime, 2, 0, {{25, 30}, {50, 120}}},
        {"middle of a span leaves two", {u"Reply"_s}, 10, 60, 2, 60, {{0, 30}, {50, 60}, {70, 120}}},
        {"a span too short after notBefore is skipped", {u"Reply"_s}, 5, 28, 2, 50, {{0, 30}, {55, 120}}},
        {"too long for every room", mail, 500, anyTime, std::nullopt, 0, {}},
        {"no room matches", {u"Plan the offsite"_s}, 1, anyTime, std::nullopt, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<Room<Slot>> list = rooms();
        const auto taken = SlotTopic::take(list, c.task, c.length, c.notBefore);
        ASSERT_EQ(taken.has_value(), c.room.has_value());
        if (!taken) {
            for (qsizetype i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].free, rooms()[i].free);
            continue;
        }
        EXPECT_EQ(taken->index, *c.room);
        EXPECT_EQ(taken->slot, Slot{int(*c.room)});
        EXPECT_EQ(taken->start, c.start);
        EXPECT_EQ(taken->end, c.start + c.length);
        EXPECT_EQ(list[*c.room].free, c.left);
    }
    QList<Room<Slot>> empty;
    EXPECT_FALSE(SlotTopic::take(empty, mail, 1));
}

}  // namespace
}  // namespace velmora
