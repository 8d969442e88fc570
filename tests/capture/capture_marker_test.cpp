// The marker being typed at the end of a capture sentence, its choices and the written pick;
// pasted links kept apart and handed back; name picks; the member search and mention names.
#include <gtest/gtest.h>

#include "capture/capture_links.h"
#include "capture/capture_marker.h"
#include "capture/member_nicknames.h"
#include "capture_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;
using Kind = CaptureMarker::Kind;

const QSet<Kind> allKinds{Kind::project, Kind::workspace, Kind::person};

TEST(CaptureMarkerTest, FindsTheMarkerOfTheLastWord) {
    struct Case {
        QString text;
        QSet<Kind> allowed;
        std::optional<CaptureMarker> expected;
    };
    const std::vector<Case> cases{
        {u""_s, allKinds, std::nullopt},
        {u"plan with @ann "_s, allKinds, std::nullopt},
        {u"plan with @ann"_s, allKinds, CaptureMarker{Kind::person, u"ann"_s, 10, false}},
        {u"#"_s, allKinds, CaptureMarker{Kind::project, u""_s, 0, false}},
        {u"@@"_s, allKinds, CaptureMarker{Kind::person, u""_s, 0, true}},
        {u"call @@bo"_s, allKinds, CaptureMarker{Kind::person, u"bo"_s, 5, true}},
        {u"@@@x"_s, allKinds, std::nullopt},
        {u"a@b"_s, allKinds, std::nullopt},
        {u"x #y#z"_s, allKinds, std::nullopt},
        {u"x #y z"_s, allKinds, std::nullopt},
        {u"move to\n%ops"_s, allKinds, CaptureMarker{Kind::workspace, u"ops"_s, 8, false}},
        {u"plan #web @an"_s, {Kind::project}, std::nullopt},  // the nearest marker decides
        {u"plan 😀#web"_s, allKinds, std::nullopt},            // a surrogate half is no boundary
        {u"plan #w😀b"_s, allKinds, CaptureMarker{Kind::project, u"w😀b"_s, 5, false}},
    };
    for (const Case& c : cases) EXPECT_EQ(CaptureMarker::current(c.text, c.allowed), c.expected) << c.text.toStdString();
}

TEST(CaptureMarkerTest, ListsChoicesInRosterOrder) {
    QList<ProjectLite> projects;
    for (int i = 0; i < 10; ++i) projects.append({test::id(100 + i), u"Web %1"_s.arg(i)});
    projects.append({test::id(120), u"O'Brien"_s});
    projects.append({test::id(121), u"Café"_s});

    const auto names = [](const QList<CaptureMarkerItem>& items) {
        QStringList out;
        for (const auto& item : items) out.append(item.name);
        return out;
    };
    const CaptureMarker hash{Kind::project, u""_s, 0, false};
    EXPECT_EQ(hash.items(projects, {}, {}, {}).size(), 8);
    EXPECT_EQ(hash.items(projects, {}, {}, {}).first(), (CaptureMarkerItem{test::id(100), u"Web 0"_s}));
    EXPECT_EQ(names(CaptureMarker{Kind::project, u"o’brien"_s, 0, false}.items(projects, {}, {}, {})), QStringList{u"O'Brien"_s});
    EXPECT_EQ(names(CaptureMarker{Kind::project, u"cafe"_s, 0, false}.items(projects, {}, {}, {})), QStringList{u"Café"_s});
    EXPECT_EQ(names(CaptureMarker{Kind::project, u"EB 1"_s, 0, false}.items(projects, {}, {}, {})), QStringList{u"Web 1"_s});

    const QList<WorkspaceLite> workspaces{{test::id(1), u"Home"_s}, {test::id(2), u"Ops"_s}};
    const CaptureMarker percent{Kind::workspace, u""_s, 0, false};
    EXPECT_EQ(names(percent.items({}, workspaces, test::id(1), {})), QStringList{u"Ops"_s});
    EXPECT_EQ(names(percent.items({}, workspaces, std::nullopt, {})), (QStringList{u"Home"_s, u"Ops"_s}));
}

TEST(CaptureMarkerTest, PeopleItemsAndPicks) {
    const MemberLite ann = test::human(1, u" Ann Lee "_s, u"ann@x.io"_s);
    const MemberLite nick = test::human(2, u"Robert Jones"_s, u"rob@x.io"_s, u"Bob"_s);
    const MemberLite noName{.userId = test::id(3), .fullName = u"  "_s, .email = u"mary.k+ops@x.io"_s};
    const MemberLite bot = test::ai(4, u"Scout"_s);

    EXPECT_EQ(CaptureMarkerItem::fromMember(ann),
              (CaptureMarkerItem{test::id(1), u"Ann Lee"_s, u"ann@x.io"_s, u"Ann Lee"_s, false}));
    EXPECT_EQ(CaptureMarkerItem::fromMember(nick),
              (CaptureMarkerItem{test::id(2), u"Robert Jones"_s, u"@Bob"_s, u"Bob"_s, false}));
    EXPECT_EQ(CaptureMarkerItem::fromMember(noName),
              (CaptureMarkerItem{test::id(3), u"mary.k+ops@x.io"_s, std::nullopt, u"mary k ops"_s, false}));
    EXPECT_EQ(CaptureMarkerItem::fromMember(bot), (CaptureMarkerItem{test::id(4), u"Scout"_s, std::nullopt, u"Scout"_s, true}));

    const QList<MemberLite> members{ann, nick, noName, bot};
    const auto ids = [&](const QString& query) {
        QList<QUuid> out;
        for (const MemberLite& m : MemberNicknames::matching(members, query)) out.append(m.userId);
        return out;
    };
    EXPECT_EQ(ids(u""_s).size(), 4);
    EXPECT_EQ(ids(u"lee"_s), QList<QUuid>{test::id(1)});      // a later word
    EXPECT_EQ(ids(u"bo"_s), QList<QUuid>{test::id(2)});       // the nickname
    EXPECT_EQ(ids(u"MARY.K"_s), QList<QUuid>{test::id(3)});   // the e-mail
    EXPECT_EQ(ids(u"scöut"_s), QList<QUuid>{test::id(4)});    // accents fold away

    const CaptureMarker typed = *CaptureMarker::current(u"plan with @an"_s, allKinds);
    EXPECT_EQ(typed.writingPick(u"plan with @an"_s, {test::id(9), u"Ann"_s, {}, u"Ann"_s, false}), u"plan with @Ann "_s);
    const CaptureMarker sticky = *CaptureMarker::current(u"call @@r"_s, allKinds);
    EXPECT_EQ(sticky.writingPick(u"call @@r"_s, CaptureMarkerItem::fromMember(nick)), u"call @@Bob "_s);
    const CaptureMarker project = *CaptureMarker::current(u"fix #we"_s, allKinds);
    EXPECT_EQ(project.writingPick(u"fix #we"_s, {test::id(100), u"Web 0"_s}), u"fix #Web 0 "_s);
}

TEST(CaptureLinksTest, PastedLinksKeepTheirTask) {
    CaptureLinks links;
    EXPECT_EQ(links.absorb(u"write"_s, u"write the"_s), std::nullopt);  // typing
    EXPECT_TRUE(links.pasted.isEmpty());

    EXPECT_EQ(links.absorb(u"write the brief > "_s, u"write the brief > https://x.io/doc"_s), u"write the brief > "_s);
    EXPECT_EQ(links.absorb(u"a > b > "_s, u"a > b > www.y.io"_s), u"a > b > "_s);
    EXPECT_EQ(links.absorb(u"read  now"_s, u"read https://z.io now"_s), u"read now"_s);
    EXPECT_EQ(links.absorb(u"again "_s, u"again HTTPS://X.IO/DOC"_s), u"again "_s);  // known already
    EXPECT_EQ(links.pasted, (QList<CaptureLinks::Pasted>{{u"https://x.io/doc"_s, 1}, {u"https://www.y.io"_s, 2},
                                                          {u"https://z.io"_s, 0}}));

    QList<NaturalTaskResult> results{NaturalTaskResult::plain(u"a"_s), NaturalTaskResult::plain(u"b"_s)};
    results[0].urls = {u"HTTPS://Z.IO"_s};
    const auto applied = links.apply(results);
    EXPECT_EQ(applied[0].urls, QStringList{u"HTTPS://Z.IO"_s});  // already there, ignoring case
    EXPECT_EQ(applied[1].urls, (QStringList{u"https://x.io/doc"_s, u"https://www.y.io"_s}));  // segment 2 → the last

    EXPECT_EQ(links.textOrFirstLink(u"  "_s), u"https://x.io/doc"_s);
    EXPECT_EQ(links.textOrFirstLink(u" hi "_s), u" hi "_s);
    EXPECT_EQ(CaptureLinks().textOrFirstLink(u"  "_s), u"  "_s);
}

TEST(CaptureLinksTest, NamePicksSettleAmbiguities) {
    const ParsedAssignee annA{test::id(1), u"Ann Lee"_s, {}, u"a@x.io"_s};
    const ParsedAssignee annB{test::id(2), u"Ann Ray"_s, {}, u"b@x.io"_s};
    const ParsedAssignee stranger{test::id(3), u"Ann Zed"_s, {}, {}};
    NaturalTaskResult result = NaturalTaskResult::plain(u"call"_s);
    result.ambiguousAssignees = {{u"Ann"_s, {annA, annB}}, {u"Sam"_s, {stranger}}};

    const NaturalTaskResult picked = applyingPicks(result, {{u"Ann"_s, annB}, {u"Sam"_s, annA}});
    EXPECT_EQ(picked.assignees, QList<ParsedAssignee>{annB});
    EXPECT_EQ(picked.ambiguousAssignees, (QList<AmbiguousAssignee>{{u"Sam"_s, {stranger}}}));  // not a candidate

    result.assignees = {annB};
    EXPECT_EQ(applyingPicks(result, {{u"Ann"_s, annB}}).assignees, QList<ParsedAssignee>{annB});
    EXPECT_EQ(applyAmbiguousPicks({}, {result}), QList<NaturalTaskResult>{result});
}

}  // namespace
}  // namespace velmora
