#include <gtest/gtest.h>

#include "capture/task_sentence_people.h"
#include "capture_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;
using namespace NaturalLanguageTask;
using test::ai;
using test::human;
using test::id;

const MemberLite annLee = human(1, u"Ann Lee"_s, u"ann.lee@example.com"_s, u"al"_s);
const MemberLite annMoss = human(2, u"Ann Moss"_s, u"ann.moss@example.com"_s);

QStringList needlesOf(const QList<MemberCandidate>& candidates) {
    QStringList needles;
    for (const MemberCandidate& c : candidates) needles.append(c.needle);
    return needles;
}

QList<QUuid> idsOf(const QList<ParsedAssignee>& people) {
    QList<QUuid> ids;
    for (const ParsedAssignee& p : people) ids.append(p.userId);
    return ids;
}

TEST(TaskSentencePeople, CandidatesOfAMember) {
    struct Case {
        const char* name;
        MemberLite member;
        QStringList needles;
    };
    const std::vector<Case> cases{
        {"nickname, full name, first word", annLee, {u"Ann Lee"_s, u"Ann"_s, u"al"_s}},
        {"one-letter nickname", human(1, u"Ann Lee"_s, u"a@x.com"_s, u"a"_s), {u"Ann Lee"_s, u"Ann"_s}},
        {"single-word full name", human(1, u"Ann"_s, u"a@x.com"_s), {u"Ann"_s}},
        {"blank names fall back to the e-mail", human(1, u"  "_s, u"first.last42@x.com"_s, u" "_s),
         {u"first last"_s, u"first"_s, u"last"_s}},
        {"one-letter piece dropped", human(1, u""_s, u"first_x@x.com"_s), {u"first"_s}},
        {"generic mailbox", human(1, u""_s, u"info@x.com"_s), {}},
        {"noreply", human(1, u""_s, u"noreply@x.com"_s), {}},
        {"ciao", human(1, u""_s, u"Ciao@x.com"_s), {}},
        {"no two-letter piece", human(1, u""_s, u"x1@x.com"_s), {}},
        {"same piece twice", human(1, u""_s, u"bob.bob@x.com"_s), {u"bob bob"_s, u"bob"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(needlesOf(memberCandidates({c.member})), c.needles);
    }

    EXPECT_EQ(genericMailboxNames().size(), 22);
    const auto fallback = memberCandidates({human(1, QString(), u"first.last42@x.com"_s)});
    ASSERT_FALSE(fallback.isEmpty());
    EXPECT_EQ(fallback.first().name, u"first.last42@x.com"_s);

    const auto robot = memberCandidates({ai(9, u"Scout Bot"_s)});
    ASSERT_EQ(robot.size(), 2);
    for (const MemberCandidate& c : robot) {
        EXPECT_TRUE(c.requiresAt);
        EXPECT_FALSE(c.email.has_value());
    }
}

TEST(TaskSentencePeople, LongestNeedleFirstAcrossMembers) {
    const auto candidates = memberCandidates({annLee, annMoss});
    EXPECT_EQ(needlesOf(candidates), (QStringList{u"Ann Moss"_s, u"Ann Lee"_s, u"Ann"_s, u"Ann"_s, u"al"_s}));
    EXPECT_EQ(candidates[2].userId, annLee.userId);
    EXPECT_EQ(candidates[3].userId, annMoss.userId);
}

TEST(TaskSentencePeople, Assignees) {
    struct Case {
        const char* name;
        QString text;
        QList<MemberLite> members;
        QList<QUuid> assigned;
        QStringList ambiguous = {};
        QList<TextRange> ranges = {};
        QList<TextRange> excluded = {};
    };
    const MemberLite humanAnn = human(3, u"Ann"_s, u"ann@example.com"_s);
    const MemberLite robotAnn = ai(4, u"Ann"_s);
    const std::vector<Case> cases{
        {"shared first name is ambiguous", u"call ann"_s, {annLee, annMoss}, {}, {u"Ann"_s}, {{5, 8}}},
        {"full name wins", u"call ann lee"_s, {annLee, annMoss}, {annLee.userId}, {}, {{5, 12}}},
        {"the remaining first name goes to the other", u"ann and ann lee"_s, {annLee, annMoss},
         {annMoss.userId, annLee.userId}, {}, {{8, 15}, {0, 3}}},
        {"an AI member needs @", u"call ann"_s, {humanAnn, robotAnn}, {humanAnn.userId}, {}, {{5, 8}}},
        {"@ reaches both", u"ping @ann"_s, {humanAnn, robotAnn}, {}, {u"Ann"_s}, {{5, 9}}},
        {"for", u"for ann lee"_s, {annLee, annMoss}, {annLee.userId}, {}, {{0, 11}}},
        {"assign to", u"assign to ann lee"_s, {annLee, annMoss}, {annLee.userId}, {}, {{0, 17}}},
        {"assegnala a", u"assegnala a ann lee"_s, {annLee, annMoss}, {annLee.userId}, {}, {{0, 19}}},
        {"@ and a blank", u"@ ann lee"_s, {annLee, annMoss}, {annLee.userId}, {}, {{0, 9}}},
        {"nickname", u"ask al now"_s, {annLee}, {annLee.userId}, {}, {{4, 6}}},
        {"first occurrence excluded", u"ann lee and ann lee"_s, {annLee}, {}, {}, {}, {{0, 7}}},
        {"inside a word", u"annals"_s, {annLee}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AssigneeMatch found = findAssignees(c.text, c.members, c.excluded);
        EXPECT_EQ(idsOf(found.assignees), c.assigned);
        QStringList ambiguous;
        for (const AmbiguousAssignee& a : found.ambiguous) ambiguous.append(a.text);
        EXPECT_EQ(ambiguous, c.ambiguous);
        EXPECT_EQ(found.ranges, c.ranges);
    }
}

TEST(TaskSentencePeople, AmbiguousCandidatesCarryTheirEmails) {
    const AssigneeMatch found = findAssignees(u"call ann"_s, {annLee, annMoss}, {});
    ASSERT_EQ(found.ambiguous.size(), 1);
    const QList<ParsedAssignee>& people = found.ambiguous.first().candidates;
    ASSERT_EQ(people.size(), 2);
    EXPECT_EQ(people[0], (ParsedAssignee{annLee.userId, u"Ann Lee"_s, u"al"_s, u"ann.lee@example.com"_s}));
    EXPECT_EQ(people[1], (ParsedAssignee{annMoss.userId, u"Ann Moss"_s, std::nullopt, u"ann.moss@example.com"_s}));

    const AssigneeMatch assigned = findAssignees(u"call ann lee"_s, {annLee, annMoss}, {});
    ASSERT_EQ(assigned.assignees.size(), 1);
    EXPECT_FALSE(assigned.assignees.first().email.has_value());

    const AssigneeMatch robots = findAssignees(u"@ann"_s, {human(3, u"Ann"_s, u"a@x.com"_s), ai(4, u"Ann"_s)}, {});
    ASSERT_EQ(robots.ambiguous.size(), 1);
    EXPECT_EQ(robots.ambiguous.first().candidates[1].email, std::nullopt);
}

TEST(TaskSentencePeople, StickyPerson) {
    const MemberLite alBrown = human(5, u"Al Brown"_s, u"al.brown@example.com"_s, u"al"_s);
    struct Case {
        const char* name;
        QString text;
        QList<MemberLite> members;
        std::optional<QUuid> sticky;
        std::optional<TextRange> range = std::nullopt;
    };
    const std::vector<Case> cases{
        {"full name", u"@@ann lee call"_s, {annLee, annMoss}, annLee.userId, TextRange{0, 9}},
        {"shared nickname", u"@@al call"_s, {annLee, alBrown}, std::nullopt},
        {"earlier mention wins", u"x @@moss and @@ann lee"_s, {annLee, human(2, u"Moss"_s, u"m@x.com"_s)},
         annMoss.userId, TextRange{2, 8}},
        {"single @", u"@ann lee"_s, {annLee}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StickyMatch found = findStickyAssignee(c.text, c.members);
        EXPECT_EQ(found.assignee ? std::optional(found.assignee->userId) : std::nullopt, c.sticky);
        EXPECT_EQ(found.range, c.range);
        if (found.assignee) {
            EXPECT_FALSE(found.assignee->email.has_value());
        }
    }
}

TEST(TaskSentencePeople, NotifyMarks) {
    struct Case {
        QString text;
        bool notifySelf;
        QList<QUuid> watchers;
        QList<TextRange> ranges;
    };
    const std::vector<Case> cases{
        {u"call the bank *"_s, true, {}, {{14, 15}}},
        {u"call * ann lee"_s, false, {annLee.userId}, {{5, 14}}},
        {u"call *ann2"_s, true, {}, {{5, 6}}},
        {u"*ann lee and *ann lee"_s, true, {annLee.userId}, {{0, 8}, {13, 14}}},
        {u"*ann, *al"_s, true, {annLee.userId}, {{0, 4}, {6, 7}}},
        {QString(), false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const NotifyMatch found = findNotify(c.text, {annLee});
        EXPECT_EQ(found.notifySelf, c.notifySelf);
        EXPECT_EQ(idsOf(found.watchers), c.watchers);
        EXPECT_EQ(found.ranges, c.ranges);
    }
}

TEST(TaskSentencePeople, WorkspacesAndProjects) {
    const QList<WorkspaceLite> workspaces{{id(10), u"Design"_s}, {id(11), u"Design team"_s}, {id(12), u"  "_s}};
    struct WorkspaceCase {
        QString text;
        std::optional<QUuid> workspace;
        std::optional<TextRange> range = std::nullopt;
    };
    for (const WorkspaceCase& c : std::vector<WorkspaceCase>{
             {u"%design team."_s, id(11), TextRange{0, 12}},
             {u"%designer"_s, std::nullopt},
             {u"fix %design"_s, id(10), TextRange{3, 11}},
             {u"fix%design"_s, std::nullopt},
             {u"% design"_s, std::nullopt},
         }) {
        SCOPED_TRACE(c.text.toStdString());
        const WorkspaceMatch found = findWorkspace(c.text, workspaces);
        EXPECT_EQ(found.workspace ? std::optional(found.workspace->id) : std::nullopt, c.workspace);
        EXPECT_EQ(found.range, c.range);
    }

    const QList<ProjectLite> projects{{id(20), u"W"_s}, {id(21), u"Web"_s}, {id(22), u" Web site "_s}};
    struct ProjectCase {
        QString text;
        std::optional<QUuid> project;
        std::optional<TextRange> range = std::nullopt;
        QList<TextRange> excluded = {};
    };
    for (const ProjectCase& c : std::vector<ProjectCase>{
             {u"update the web page"_s, id(21), TextRange{11, 14}},
             {u"w only"_s, std::nullopt},
             {u"fix #web site today"_s, id(22), TextRange{4, 13}},
             {u"for project web"_s, id(21), TextRange{0, 15}},
             {u"nel progetto web"_s, id(21), TextRange{0, 16}},
             {u"web and web"_s, std::nullopt, std::nullopt, {{0, 3}}},
         }) {
        SCOPED_TRACE(c.text.toStdString());
        const ProjectMatch found = findProject(c.text, projects, c.excluded);
        EXPECT_EQ(found.project ? std::optional(found.project->id) : std::nullopt, c.project);
        EXPECT_EQ(found.range, c.range);
        if (found.project && found.project->id == id(22)) {
            EXPECT_EQ(found.project->name, u" Web site "_s);
        }
    }
}

TEST(TaskSentencePeople, MentionsAndNamedMembers) {
    const MemberLite firstLast = human(6, u"First Last"_s, u"fl@x.com"_s);
    struct Case {
        QString text;
        QList<MemberLite> members;
        QStringList handles;
    };
    for (const Case& c : std::vector<Case>{
             {u"ask @bob. and @bob"_s, {annLee}, {u"Bob"_s}},
             {u"ask @first about it"_s, {firstLast}, {}},
             {u"ask @first.last"_s, {firstLast}, {u"First.last"_s}},
             {u"say \"@bob\" now"_s, {}, {}},
             {u"mail bob@x.com and @@carl"_s, {}, {u"Carl"_s}},
             {u"see https://x.com/@dan"_s, {}, {}},
             {u"@AnN @ann lee @zed"_s, {annLee}, {u"Zed"_s}},
         }) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(mentions(c.text, c.members), c.handles);
    }

    const QList<MemberLite> roster{annLee, annMoss, ai(7, u"Scout"_s)};
    EXPECT_EQ(namedMembers(u"Ann Lee and \"ann moss\" with scout"_s, roster), (QSet<QUuid>{annLee.userId, annMoss.userId}));
    EXPECT_EQ(namedMembers(u"annals"_s, roster), QSet<QUuid>{});
    EXPECT_EQ(namedMembers(u"ask @al"_s, roster), QSet<QUuid>{annLee.userId});
}

TEST(TaskSentencePeople, Texts) {
    EXPECT_EQ(titleCased(u"ann  lee"_s), u"Ann Lee"_s);
    EXPECT_EQ(titleCased(u"ßen"_s), u"SSen"_s);
    EXPECT_EQ(moveMessage({u"A"_s, u"B"_s, u"C"_s}, u"W"_s, std::nullopt), u"A, B and C are in W, so this task goes there."_s);
    EXPECT_EQ(moveMessage({u"NAME"_s}, u"WORKSPACE"_s, u"HERE"_s),
              u"NAME is in WORKSPACE, so this task goes there. Type %HERE to keep it here."_s);
    EXPECT_EQ(moveMessage({u"A"_s, u"B"_s}, u"W"_s, u""_s), u"A and B are in W, so this task goes there."_s);
}

}  // namespace
}  // namespace velmora
