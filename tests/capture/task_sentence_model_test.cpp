#include <gtest/gtest.h>

#include "capture/task_sentence.h"
#include "capture_test_support.h"
#include "foundation/clock.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;
using test::id;

TEST(TaskSentenceModel, ChoiceLabels) {
    struct Case {
        const char* name;
        ParsedAssignee person;
        QString label;
    };
    const std::vector<Case> cases{
        {"nickname wins over the e-mail", {id(1), u"Ann Lee"_s, u"al"_s, u"ann@x.com"_s}, u"Ann Lee · @al"_s},
        {"blank nickname, another e-mail", {id(1), u"Ann Lee"_s, u""_s, u"ann@x.com"_s}, u"Ann Lee · ann@x.com"_s},
        {"known only by e-mail", {id(1), u"ann@x.com"_s, std::nullopt, u"ann@x.com"_s}, u"ann@x.com"_s},
        {"no e-mail", {id(1), u"Ann Lee"_s, std::nullopt, std::nullopt}, u"Ann Lee"_s},
        {"empty e-mail", {id(1), u"Ann Lee"_s, std::nullopt, u""_s}, u"Ann Lee"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.person.choiceLabel(), c.label);
    }
    const ParsedAssignee person{id(7), u"Ann"_s, std::nullopt, std::nullopt};
    EXPECT_EQ(person.id(), id(7));
    EXPECT_EQ((AmbiguousAssignee{u"Ann"_s, {person}}).id(), u"Ann"_s);
}

TEST(TaskSentenceModel, ResultsCompareAndHashEveryField) {
    NaturalTaskResult a = NaturalTaskResult::plain(u"Buy milk"_s);
    NaturalTaskResult b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    b.lang = DetectedLang::it;
    EXPECT_NE(a, b);
    b = a;
    b.raw = u"buy milk"_s;
    EXPECT_NE(a, b);
    b = a;
    b.notify.watchers.append({id(1), u"Ann"_s, std::nullopt, std::nullopt});
    EXPECT_NE(a, b);
    EXPECT_NE(qHash(a), qHash(b));
}

TEST(TaskSentenceModel, PlainResult) {
    const NaturalTaskResult plain = NaturalTaskResult::plain(u"  Keep  as is "_s);
    EXPECT_EQ(plain.title, u"  Keep  as is "_s);
    EXPECT_EQ(plain.raw, u"  Keep  as is "_s);
    EXPECT_EQ(plain.priority, TaskPriority::medium);
    EXPECT_FALSE(plain.priorityMatched);
    EXPECT_EQ(plain.lang, DetectedLang::en);
    EXPECT_FALSE(plain.notify.notifySelf);
    EXPECT_TRUE(plain.urls.isEmpty() && plain.assignees.isEmpty() && plain.checklist.isEmpty());
    EXPECT_FALSE(plain.deadline || plain.scheduledAt || plain.dependsOnIndex || plain.description);
}

TEST(TaskSentenceModel, LanguageTextsAndOptions) {
    EXPECT_EQ(enumFromRaw<DetectedLang>(u"en"), DetectedLang::en);
    EXPECT_EQ(enumFromRaw<DetectedLang>(u"it"), DetectedLang::it);
    EXPECT_EQ(enumFromRaw<DetectedLang>(u"EN"), std::nullopt);
    EXPECT_EQ(rawValue(DetectedLang::it), "it"_L1);

    TestClock clock(test::wednesday());
    ScopedClock scoped(clock);
    const ParseOptions options;
    EXPECT_TRUE(options.members.isEmpty() && options.projects.isEmpty() && options.workspaces.isEmpty());
    EXPECT_EQ(options.now, test::wednesday());
}

}  // namespace
}  // namespace velmora
