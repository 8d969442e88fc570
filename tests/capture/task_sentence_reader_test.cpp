#include <gtest/gtest.h>

#include "capture/task_sentence_reader.h"
#include "capture_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;
using namespace NaturalLanguageTask;
using test::at;
using test::human;
using test::id;

class TaskSentenceReader : public test::RomeCalendar {
protected:
    ParseOptions options() const {
        ParseOptions o;
        o.members = {human(1, u"Ann Lee"_s, u"ann.lee@example.com"_s), human(2, u"Ann Moss"_s, u"ann.moss@example.com"_s),
                     human(3, u"Bob Stone"_s, u"bob@example.com"_s, u"bobby"_s), test::ai(4, u"Scout"_s)};
        o.projects = {{id(20), u"Web"_s}, {id(21), u"Launch"_s}};
        o.workspaces = {{id(30), u"Design"_s}, {id(31), u"Ops"_s}};
        o.now = test::wednesday();
        return o;
    }
};

TEST_F(TaskSentenceReader, DescriptionsChecklistsAndQuotes) {
    struct Case {
        QString text;
        QString title;
        std::optional<QString> description = std::nullopt;
        QStringList checklist = {};
    };
    const std::vector<Case> cases{
        {u"Call the bank: ask about the fee"_s, u"Call the bank"_s, u"ask about the fee"_s},
        {u"task: buy milk"_s, u"Buy milk"_s},
        {u"Say \"note: this\" loudly"_s, u"Say note: this loudly"_s},
        {u"Meet in room 10:30 sharp"_s, u"Meet in room sharp"_s},
        {u"Read https://a.example/x now"_s, u"Read now"_s},
        {u"Call the bank:   "_s, u"Call the bank"_s},
        {u"Ann Lee: send the report"_s, u"Send the report"_s},
        {u"Buy groceries -milk -eggs"_s, u"Buy groceries"_s, std::nullopt, {u"Milk"_s, u"Eggs"_s}},
        // A hyphen inside a word or between blanks makes no item; a trailing one is punctuation.
        {u"Buy groceries - milk well-done -"_s, u"Buy groceries - milk well-done"_s},
        {u"Plan: trip -book -pack"_s, u"Plan"_s, u"trip -book -pack"_s},
        {u"please remind me to call the bank by"_s, u"Call the bank"_s},
        {u"Read \"Ann Lee tomorrow urgent #web\" aloud"_s, u"Read Ann Lee tomorrow urgent #web aloud"_s},
        {u"https://example.com/big-plan"_s, u"example.com: big plan"_s},
        {u"  "_s, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const NaturalTaskResult r = parse(c.text, options());
        EXPECT_EQ(r.title, c.title);
        EXPECT_EQ(r.description, c.description);
        EXPECT_EQ(r.checklist, c.checklist);
        EXPECT_EQ(r.raw, c.text.trimmed());
    }
}

TEST_F(TaskSentenceReader, QuotedWordsAreNeverRead) {
    const NaturalTaskResult r = parse(u"Read \"Ann Lee tomorrow urgent #web\" aloud"_s, options());
    EXPECT_TRUE(r.assignees.isEmpty());
    EXPECT_FALSE(r.deadline.has_value());
    EXPECT_FALSE(r.priorityMatched);
    EXPECT_FALSE(r.project.has_value());
}

TEST_F(TaskSentenceReader, PeopleProjectAndWorkspace) {
    const NaturalTaskResult r = parse(u"Review the deck for ann lee and @scout #launch %design *bobby"_s, options());
    EXPECT_EQ(r.title, u"Review the deck"_s);
    ASSERT_EQ(r.assignees.size(), 2);
    EXPECT_EQ(r.assignees[0].userId, id(1));
    EXPECT_EQ(r.assignees[1].userId, id(4));
    EXPECT_EQ(r.project, (ParsedProject{id(21), u"Launch"_s}));
    EXPECT_EQ(r.workspace, (ParsedWorkspace{id(30), u"Design"_s}));
    ASSERT_EQ(r.notify.watchers.size(), 1);
    EXPECT_EQ(r.notify.watchers.first().userId, id(3));
    EXPECT_FALSE(r.notify.notifySelf);

    const NaturalTaskResult sticky = parse(u"fix it for bob stone @@ann moss"_s, options());
    EXPECT_EQ(sticky.stickyAssignee->userId, id(2));
    ASSERT_EQ(sticky.assignees.size(), 2);
    EXPECT_EQ(sticky.assignees[0].userId, id(2));
    EXPECT_EQ(sticky.assignees[1].userId, id(3));
    EXPECT_EQ(sticky.title, u"Fix it"_s);

    const NaturalTaskResult ambiguous = parse(u"ask ann about it"_s, options());
    EXPECT_TRUE(ambiguous.assignees.isEmpty());
    ASSERT_EQ(ambiguous.ambiguousAssignees.size(), 1);
    EXPECT_EQ(ambiguous.ambiguousAssignees.first().text, u"Ann"_s);
    EXPECT_EQ(ambiguous.title, u"Ask about it"_s);
}

TEST_F(TaskSentenceReader, DeadlinesAndPlannedStarts) {
    struct Case {
        QString text;
        std::optional<QDateTime> deadline;
        std::optional<QString> deadlineLabel;
        std::optional<QDateTime> scheduledAt;
        std::optional<QString> scheduledLabel;
        QString title;
    };
    const std::vector<Case> cases{
        {u"call the bank tomorrow"_s, at(2025, 3, 6), u"Thu, Mar 6"_s, std::nullopt, std::nullopt, u"Call the bank"_s},
        // A bare clock time that has passed today means tomorrow.
        {u"call the bank at 9"_s, std::nullopt, std::nullopt, at(2025, 3, 6, 9), u"Thu, Mar 6, 09:00"_s, u"Call the bank"_s},
        {u"call the bank at 11"_s, std::nullopt, std::nullopt, at(2025, 3, 5, 11), u"Wed, Mar 5, 11:00"_s,
         u"Call the bank"_s},
        {u"pay the rent at 9, due"_s, at(2025, 3, 6, 9), u"Thu, Mar 6, 09:00"_s, std::nullopt, std::nullopt,
         u"Pay the rent , due"_s},
        {u"chiama Marco domani alle 10"_s, std::nullopt, std::nullopt, at(2025, 3, 6, 10), u"gio 6 mar, 10:00"_s,
         u"Chiama Marco"_s},
        {u"consegna entro domani alle 10"_s, at(2025, 3, 6, 10), u"gio 6 mar, 10:00"_s, std::nullopt, std::nullopt,
         u"Consegna"_s},
        {u"report alle 10.30 del 7/3"_s, std::nullopt, std::nullopt, at(2025, 3, 7, 10, 30), u"ven 7 mar, 10:30"_s,
         u"Report del"_s},
        {u"file taxes by 5pm"_s, at(2025, 3, 5, 17), u"Wed, Mar 5, 17:00"_s, std::nullopt, std::nullopt, u"File taxes"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const NaturalTaskResult r = parse(c.text, options());
        EXPECT_EQ(r.deadline, c.deadline);
        EXPECT_EQ(r.deadlineLabel, c.deadlineLabel);
        EXPECT_EQ(r.scheduledAt, c.scheduledAt);
        EXPECT_EQ(r.scheduledLabel, c.scheduledLabel);
        EXPECT_EQ(r.title, c.title);
    }
}

TEST_F(TaskSentenceReader, PriorityLengthAndLanguage) {
    const NaturalTaskResult loud = parse(u"Deploy no rush!!"_s, options());
    EXPECT_EQ(loud.priority, TaskPriority::high);
    EXPECT_TRUE(loud.priorityMatched);
    EXPECT_EQ(loud.title, u"Deploy"_s);

    const NaturalTaskResult timed = parse(u"Write the report for 2h tomorrow"_s, options());
    EXPECT_EQ(timed.durationMinutes, 120);
    EXPECT_EQ(timed.title, u"Write the report"_s);
    EXPECT_EQ(timed.lang, DetectedLang::en);

    const NaturalTaskResult empty = parse(QString(), options());
    EXPECT_EQ(empty.title, QString());
    EXPECT_EQ(empty.priority, TaskPriority::medium);
    EXPECT_FALSE(empty.priorityMatched);
    EXPECT_EQ(empty.lang, DetectedLang::it);
    EXPECT_TRUE(parseChain(u" \n "_s, options()).isEmpty());
}

TEST_F(TaskSentenceReader, ChainsWaitForEachOther) {
    struct Case {
        QString text;
        QStringList titles;
        QList<std::optional<qint64>> dependsOn;
    };
    const std::vector<Case> cases{
        {u"write > review > ship"_s, {u"Write"_s, u"Review"_s, u"Ship"_s}, {std::nullopt, 0, 1}},
        {u"ship < test"_s, {u"Ship"_s, u"Test"_s}, {1, std::nullopt}},
        {u"a > b < c"_s, {u"A"_s, u"B"_s, u"C"_s}, {std::nullopt, 2, std::nullopt}},
        {u"a>b > c"_s, {u"A>b"_s, u"C"_s}, {std::nullopt, 0}},
        {u"a > < b"_s, {u"A"_s, u"B"_s}, {std::nullopt, 0}},
        {u" > a > b"_s, {u"A"_s, u"B"_s}, {std::nullopt, 0}},
        {u"single"_s, {u"Single"_s}, {std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const ChainSplit split = splitChain(c.text);
        EXPECT_EQ(split.dependsOn, c.dependsOn);
        const QList<NaturalTaskResult> results = parseChain(c.text, options());
        QStringList titles;
        QList<std::optional<qint64>> dependsOn;
        for (const NaturalTaskResult& r : results) {
            titles.append(r.title);
            dependsOn.append(r.dependsOnIndex);
        }
        EXPECT_EQ(titles, c.titles);
        EXPECT_EQ(dependsOn, c.dependsOn);
    }
    EXPECT_FALSE(parse(u"single"_s, options()).dependsOnIndex.has_value());
}

TEST_F(TaskSentenceReader, ChainsCarryTheStickyPersonAndTheFirstWorkspace) {
    const auto assigneeIds = [](const NaturalTaskResult& r) {
        QList<QUuid> ids;
        for (const ParsedAssignee& p : r.assignees) ids.append(p.userId);
        return ids;
    };
    const QList<NaturalTaskResult> results =
        parseChain(u"@@ann lee write > bob stone review > @@ann moss test > ship %ops > tag %design"_s, options());
    ASSERT_EQ(results.size(), 5);
    EXPECT_EQ(assigneeIds(results[0]), QList<QUuid>{id(1)});
    EXPECT_EQ(assigneeIds(results[1]), QList<QUuid>{id(3)});
    EXPECT_EQ(assigneeIds(results[2]), QList<QUuid>{id(2)});
    EXPECT_EQ(assigneeIds(results[3]), QList<QUuid>{id(2)});
    EXPECT_EQ(assigneeIds(results[4]), QList<QUuid>{id(2)});
    EXPECT_FALSE(results[3].stickyAssignee.has_value());
    for (const NaturalTaskResult& r : results) EXPECT_EQ(r.workspace, (ParsedWorkspace{id(31), u"Ops"_s}));
}

TEST_F(TaskSentenceReader, HelperTexts) {
    const std::vector<std::pair<QString, QString>> titles{
        {u"please remind me to call the bank by"_s, u"Call the bank"_s},
        {u"Crea un nuovo task per chiamare Marco"_s, u"Chiamare Marco"_s},
        {u"ricordami di pagare"_s, u"Pagare"_s},
        {u"task: buy milk"_s, u"Buy milk"_s},
        {u"todo - fix"_s, u"Fix"_s},
        {u"to call mom"_s, u"Call mom"_s},
        {u" — fix, "_s, u"Fix"_s},
        {u"send it to the"_s, u"Send it"_s},
        {u"ßpa"_s, u"SSpa"_s},
        {QString(), QString()},
    };
    for (const auto& [text, title] : titles) EXPECT_EQ(cleanTitle(text), title) << text.toStdString();

    EXPECT_EQ(quoteMarkPositions(u"a \"b\" “c"_s), (QList<qint64>{2, 4, 6}));
    EXPECT_EQ(quotedRanges({2, 4, 6}, 8), (QList<TextRange>{{2, 5}, {6, 8}}));
    EXPECT_EQ(quotedStretches(u"a \"b\" “c"_s), (QList<TextStretch>{{2, 3}, {6, 2}}));
    EXPECT_EQ(preparedSentence(u"Ask “Ann” now"_s), u"ask       now"_s);
}

}  // namespace
}  // namespace velmora
