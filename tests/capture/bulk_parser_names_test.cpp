// The people and projects a bulk sentence names: which forms of a name are searched, which one
// claims a stretch, and which hits mark a target.
#include <gtest/gtest.h>

#include "capture/bulk_command_parser.h"
#include "capture/text_forms.h"
#include "capture_test_support.h"

namespace velmora {

inline std::ostream& operator<<(std::ostream& os, const BulkCommandParser::MemberHit& h) {
    return os << '{' << h.name.toStdString() << ' ' << h.range << (h.targetish ? " target" : "") << '}';
}
inline std::ostream& operator<<(std::ostream& os, const BulkCommandParser::ProjectHit& h) {
    return os << '{' << h.name.toStdString() << ' ' << h.range << (h.targetish ? " target" : "") << '}';
}

namespace {
using namespace Qt::StringLiterals;
using BulkCommandParser::MemberHit;
using BulkCommandParser::ProjectHit;

// The range of `part` in the folded sentence.
TextRange where(const QString& folded, const QString& part) {
    const qint64 start = folded.indexOf(part);
    EXPECT_GE(start, 0) << part.toStdString();
    return {start, start + part.size()};
}

TEST(BulkParserNames, MemberHits) {
    const MemberLite elenaNeri = test::human(1, u"Elena Neri"_s, u"e.neri@example.com"_s);
    const MemberLite elena = test::human(2, u"Elena"_s, u"elena@example.com"_s);
    const MemberLite bruno = test::human(3, u"Bruno Conti"_s, u"bruno@example.com"_s);
    const MemberLite darioGalli = test::human(4, u"Dario Galli"_s, u"dg@example.com"_s);
    const MemberLite darioFerri = test::human(5, u"Dario Ferri"_s, u"df@example.com"_s);
    const MemberLite carla = test::human(6, u"Carla"_s, u"carla@example.com"_s);
    const MemberLite support = test::human(7, QString(), u"support@example.com"_s);
    const MemberLite initial = test::human(8, u" T "_s, u"t.orsi@example.com"_s);
    const MemberLite niccolo = test::human(9, u"Niccolò"_s, u"nico@example.com"_s);
    const MemberLite scout = test::ai(10, u"Scout"_s);
    const MemberLite nicknamed = test::human(11, u"Giulia Verdi"_s, u"gv@example.com"_s, u"juju"_s);

    struct Case {
        QString sentence;
        QList<MemberLite> members;
        // Expected hits as (member, the stretch they cover, targetish), in sentence order.
        std::vector<std::tuple<MemberLite, QString, bool>> hits;
    };
    const std::vector<Case> cases{
        {u"assign the tasks to Elena Neri, then Elena"_s, {elena, elenaNeri}, {{elenaNeri, u"to elena neri"_s, true}}},
        {u"give Bruno the tasks"_s, {bruno}, {{bruno, u"bruno"_s, false}}},
        {u"the tasks of Dario"_s, {darioGalli, darioFerri}, {{darioGalli, u"of dario"_s, false}}},
        {u"assegna a Dario le attività di Carla"_s,
         {carla, darioGalli},
         {{darioGalli, u"a dario"_s, true}, {carla, u"di carla"_s, false}}},
        {u"give these to @elena"_s, {elena}, {{elena, u"@elena"_s, true}}},
        {u"tasks assigned to Elena"_s, {elena}, {{elena, u"assigned to elena"_s, false}}},
        {u"i task assegnati a Elena"_s, {elena}, {{elena, u"assegnati a elena"_s, false}}},
        {u"assegna ad Elena"_s, {elena}, {{elena, u"ad elena"_s, true}}},
        {u"tasks for support"_s, {support}, {}},
        {u"the tasks of Orsi"_s, {initial}, {{initial, u"of orsi"_s, false}}},
        {u"attività di Niccolò"_s, {niccolo}, {{niccolo, u"di niccolo"_s, false}}},
        {u"attivita di NICCOLO"_s, {niccolo}, {{niccolo, u"di niccolo"_s, false}}},
        {u"assign to scout"_s, {scout}, {{scout, u"to scout"_s, true}}},
        {u"assign to juju"_s, {nicknamed}, {}},
        {u"assign to Elenas"_s, {elena}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence.toStdString());
        const QString folded = foldedForm(c.sentence);
        QList<MemberHit> expected;
        for (const auto& [member, stretch, targetish] : c.hits) {
            const QString name = trimmedOfSpaces(member.fullName.value_or(QString()));
            expected.append({member.userId, name.isEmpty() ? member.email : name, where(folded, stretch), targetish});
        }
        EXPECT_EQ(BulkCommandParser::memberHits(folded, c.members), expected);
    }
}

TEST(BulkParserNames, CandidatesComeLongestFirstWithTheirDisplayNames) {
    using Candidate = BulkCommandParser::MemberCandidate;
    const QList<MemberLite> members{
        test::human(1, u"Ann Lee"_s, u"ann@example.com"_s, u"annie"_s),
        test::human(2, QString(), u"luca.sala82@example.com"_s),
        test::human(3, u"T"_s, u"t.orsi@example.com"_s),
        test::human(4, u"Bo"_s, u"info@example.com"_s),
    };
    const QList<Candidate> expected{
        {test::id(2), u"luca.sala82@example.com"_s, u"luca sala"_s},
        {test::id(1), u"Ann Lee"_s, u"Ann Lee"_s},
        {test::id(2), u"luca.sala82@example.com"_s, u"luca"_s},
        {test::id(2), u"luca.sala82@example.com"_s, u"sala"_s},
        {test::id(3), u"T"_s, u"orsi"_s},
        {test::id(1), u"Ann Lee"_s, u"Ann"_s},
        {test::id(4), u"Bo"_s, u"Bo"_s},
    };
    EXPECT_EQ(BulkCommandParser::memberCandidates(members), expected);
}

TEST(BulkParserNames, ProjectHits) {
    const ProjectLite design{test::id(101), u"Design"_s};
    const ProjectLite web{test::id(102), u"Web"_s};
    const ProjectLite webApp{test::id(103), u"Web App "_s};
    const ProjectLite x{test::id(104), u"X"_s};
    struct Case {
        QString sentence;
        QList<ProjectLite> projects;
        std::vector<std::tuple<ProjectLite, QString, bool>> hits;
    };
    const std::vector<Case> cases{
        {u"close #Design"_s, {design}, {{design, u"#design"_s, true}}},
        {u"close # Design"_s, {design}, {{design, u"# design"_s, true}}},
        {u"move them in Design"_s, {design}, {{design, u"in design"_s, true}}},
        {u"sposta nel progetto Design"_s, {design}, {{design, u"nel progetto design"_s, true}}},
        {u"the tasks of Design"_s, {design}, {{design, u"design"_s, false}}},
        {u"Design tasks"_s, {design}, {{design, u"design"_s, false}}},
        {u"close X"_s, {x}, {}},
        {u"move to Web App"_s, {web, webApp}, {{webApp, u"to web app"_s, true}}},
        {u"move the Web tasks into Design"_s, {design, web}, {{web, u"web"_s, false}, {design, u"into design"_s, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence.toStdString());
        const QString folded = foldedForm(c.sentence);
        QList<ProjectHit> expected;
        for (const auto& [project, stretch, targetish] : c.hits) {
            expected.append({project.id, project.name, where(folded, stretch), targetish});
        }
        EXPECT_EQ(BulkCommandParser::projectHits(folded, c.projects), expected);
    }
}

}  // namespace
}  // namespace velmora
