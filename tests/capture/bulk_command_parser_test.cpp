// Reading bulk sentences into commands: verbs, targets, filters and their defaults.
#include <QLocale>

#include <gtest/gtest.h>

#include "capture/bulk_command_parser.h"
#include "capture_test_support.h"

namespace velmora {

inline std::ostream& operator<<(std::ostream& os, const BulkCommand& c) {
    const auto text = [](const std::optional<QString>& s) { return s ? s->toStdString() : std::string("-"); };
    const BulkAction& a = c.action;
    const BulkSelector& s = c.selector;
    os << "{" << rawValue(a.verb).data() << " assignee=" << (a.assignee ? a.assignee->name.toStdString() : "-")
       << " project=" << (a.project ? a.project->name.toStdString() : "-")
       << " priority=" << (a.priority ? rawValue(*a.priority).data() : "-") << " deadline=" << text(a.deadlineLabel)
       << " clears=" << a.clearsDeadline << " shift=" << (a.deadlineShift ? a.deadlineShift->label.toStdString() : "-")
       << (a.deadlineShift && a.deadlineShift->explicit_ ? "(explicit)" : "") << " | projectId="
       << (s.projectId ? s.projectId->toString().toStdString() : "-") << " projectName=" << text(s.projectName)
       << " assignee=" << text(s.assigneeName) << " unassigned=" << s.unassigned
       << " priority=" << (s.priority ? rawValue(*s.priority).data() : "-")
       << " excluded=" << (s.excludePriority ? rawValue(*s.excludePriority).data() : "-")
       << " status=" << (s.status ? rawValue(*s.status).data() : "-")
       << " timing=" << (s.timing ? rawValue(*s.timing).data() : "-") << " hasDeadline=" << s.hasDeadline
       << " | needsTarget=" << c.needsTarget << "}";
    return os;
}

namespace {
using namespace Qt::StringLiterals;

const QUuid me = test::id(50);
const QUuid currentProject = test::id(200);

const MemberLite elena = test::human(1, u"Elena Neri"_s, u"elena.neri@example.com"_s);
const MemberLite dario = test::human(2, u"Dario Galli"_s, u"dario@example.com"_s);
const MemberLite carla = test::human(3, u"Carla Sala"_s, u"carla@example.com"_s);
const ProjectLite design{test::id(101), u"Design"_s};
const ProjectLite web{test::id(102), u"Web"_s};

ParsedAssignee person(const MemberLite& m) { return {m.userId, *m.fullName, std::nullopt, std::nullopt}; }
ParsedAssignee you() { return {me, u"you"_s, std::nullopt, std::nullopt}; }

struct BulkParser : test::RomeCalendar {
    BulkParseContext context{.members = {elena, dario, carla},
                             .projects = {design, web},
                             .currentProjectId = std::nullopt,
                             .currentUserId = me,
                             .now = test::wednesday()};
};

TEST_F(BulkParser, SentencesBecomeCommands) {
    const auto open = BulkStatusFilter::open;
    struct Case {
        QString sentence;
        std::optional<BulkCommand> command;
    };
    const std::vector<Case> cases{
        {u"buy milk tomorrow"_s, std::nullopt},
        {u"assign the open tasks of #Design to Elena"_s,
         BulkCommand{{.verb = BulkVerb::assign, .assignee = person(elena)},
                     {.projectId = design.id, .projectName = u"Design"_s, .status = open}}},
        {u"assegna a Dario le attività di Carla"_s,
         BulkCommand{{.verb = BulkVerb::assign, .assignee = person(dario)},
                     {.assigneeId = carla.userId, .assigneeName = u"Carla Sala"_s, .status = open}}},
        {u"assign Carla's tasks"_s, BulkCommand{{.verb = BulkVerb::assign, .assignee = person(carla)}, {.status = open}}},
        {u"assign the unassigned tasks to Elena"_s,
         BulkCommand{{.verb = BulkVerb::assign, .assignee = person(elena)}, {.unassigned = true, .status = open}}},
        {u"assign my overdue tasks to me"_s,
         BulkCommand{{.verb = BulkVerb::assign, .assignee = you()}, {.status = open, .timing = BulkTiming::overdue}}},
        {u"move the tasks of Carla"_s,
         BulkCommand{{.verb = BulkVerb::move},
                     {.assigneeId = carla.userId, .assigneeName = u"Carla Sala"_s, .status = open},
                     true}},
        {u"sposta le attività di Carla in Web"_s,
         BulkCommand{{.verb = BulkVerb::move, .project = ParsedProject{web.id, web.name}},
                     {.assigneeId = carla.userId, .assigneeName = u"Carla Sala"_s, .status = open}}},
        {u"remove the deadline"_s, BulkCommand{{.verb = BulkVerb::deadline, .clearsDeadline = true}, {.status = open}}},
        {u"rimuovi la scadenza dalle attività di Carla"_s,
         BulkCommand{{.verb = BulkVerb::deadline, .clearsDeadline = true},
                     {.assigneeId = carla.userId, .assigneeName = u"Carla Sala"_s, .status = open}}},
        {u"posticipa di 2 giorni le attività in ritardo"_s,
         BulkCommand{{.verb = BulkVerb::deadline,
                      .deadlineShift = RelativeShift{2, RelativeShift::Unit::day, u"2 days later"_s, true}},
                     {.status = open, .timing = BulkTiming::overdue, .hasDeadline = true}}},
        {u"push back the overdue tasks"_s,
         BulkCommand{{.verb = BulkVerb::deadline,
                      .deadlineShift = RelativeShift{1, RelativeShift::Unit::day, u"1 day later"_s, false}},
                     {.status = open, .timing = BulkTiming::overdue, .hasDeadline = true}}},
        {u"posticipa di 2 giorni le attività in scadenza oggi"_s,
         BulkCommand{{.verb = BulkVerb::deadline,
                      .deadlineShift = RelativeShift{2, RelativeShift::Unit::day, u"2 days later"_s, true}},
                     {.status = open, .timing = BulkTiming::dueToday, .hasDeadline = true}}},
        {u"reopen the done tasks"_s, BulkCommand{{.verb = BulkVerb::reopen}, {.status = BulkStatusFilter::done}}},
        {u"reopen everything"_s, BulkCommand{{.verb = BulkVerb::reopen}, {.status = BulkStatusFilter::done}}},
        {u"delete everything"_s, BulkCommand{{.verb = BulkVerb::delete_}, {}}},
        {u"complete everything"_s, BulkCommand{{.verb = BulkVerb::complete}, {.status = open}}},
        {u"complete all tasks except the urgent ones"_s,
         BulkCommand{{.verb = BulkVerb::complete}, {.excludePriority = TaskPriority::high, .status = open}}},
        {u"complete all the urgent tasks"_s,
         BulkCommand{{.verb = BulkVerb::complete}, {.priority = TaskPriority::high, .status = open}}},
        {u"prioritize the overdue tasks as urgent"_s,
         BulkCommand{{.verb = BulkVerb::priority, .priority = TaskPriority::high},
                     {.status = open, .timing = BulkTiming::overdue}}},
        {u"set priority to normal"_s,
         BulkCommand{{.verb = BulkVerb::priority, .priority = TaskPriority::medium}, {.status = open}}},
        {u"set priority for the closed tasks"_s,
         BulkCommand{{.verb = BulkVerb::priority}, {.status = BulkStatusFilter::done}, true}},
        // The verb's own words are not a status: these select open tasks, not done ones.
        {u"mark as done my tasks"_s,
         BulkCommand{{.verb = BulkVerb::complete}, {.assigneeId = me, .assigneeName = u"you"_s, .status = open}}},
        {u"segna come completati i miei task"_s,
         BulkCommand{{.verb = BulkVerb::complete}, {.assigneeId = me, .assigneeName = u"you"_s, .status = open}}},
        {u"mark as open everything"_s, BulkCommand{{.verb = BulkVerb::reopen}, {.status = BulkStatusFilter::done}}},
        {u"assign these to Nobody"_s, BulkCommand{{.verb = BulkVerb::assign}, {.unassigned = true, .status = open}, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sentence.toStdString());
        EXPECT_EQ(BulkCommandParser::parse(c.sentence, context), c.command);
    }
}

TEST_F(BulkParser, TheCurrentProjectAndUserLimitOnlyWhereTheyShould) {
    context.currentProjectId = currentProject;
    const auto projectOf = [&](const QString& sentence) { return BulkCommandParser::parse(sentence, context)->selector.projectId; };
    EXPECT_EQ(projectOf(u"complete the overdue tasks"_s), currentProject);
    EXPECT_EQ(projectOf(u"complete the overdue tasks everywhere"_s), std::nullopt);
    EXPECT_EQ(projectOf(u"complete the overdue tasks of Design"_s), design.id);
    EXPECT_EQ(projectOf(u"move the overdue tasks to Web"_s), std::nullopt);
    EXPECT_EQ(BulkCommandParser::parse(u"complete the overdue tasks"_s, context)->selector.projectName, std::nullopt);

    context.currentUserId.reset();
    const auto assignTarget = BulkCommandParser::parse(u"assign these to me"_s, context);
    ASSERT_TRUE(assignTarget);
    EXPECT_TRUE(assignTarget->needsTarget);
    EXPECT_EQ(assignTarget->action.assignee, std::nullopt);
    EXPECT_EQ(BulkCommandParser::parse(u"complete my tasks"_s, context)->selector.assigneeId, std::nullopt);
}

TEST_F(BulkParser, ADeadlineCommandDropsTheDueTimingThatNamesTheNewDate) {
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto command = BulkCommandParser::parse(u"set the deadline to friday for the tasks due tomorrow"_s, context);
    QLocale::setDefault(previous);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->action.verb, BulkVerb::deadline);
    EXPECT_EQ(command->selector.timing, std::nullopt);
    EXPECT_FALSE(command->selector.hasDeadline);
    ASSERT_TRUE(command->action.deadline);
    EXPECT_EQ(command->action.deadline->toTimeZone(test::rome()).date(), QDate(2025, 3, 7));
    EXPECT_EQ(command->action.deadlineLabel, u"Fri, Mar 7"_s);
    EXPECT_EQ(BulkAction::shortDescription(command->action), u"set deadline Fri, Mar 7"_s);
}

TEST_F(BulkParser, DateLabelsFollowTheUserLocale) {
    const QLocale previous;
    const QDateTime friday = test::at(2025, 3, 7, 23, 30);  // 22:30 UTC: still Friday in Rome
    struct Case {
        QLocale locale;
        QString label;
    };
    const std::vector<Case> cases{
        {QLocale(QLocale::English, QLocale::UnitedStates), u"Fri, Mar 7"_s},
        {QLocale(QLocale::Italian, QLocale::Italy), u"ven 7 mar"_s},
        {QLocale(QLocale::German, QLocale::Germany), u"Fr., 7. März"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        QLocale::setDefault(c.locale);
        EXPECT_EQ(BulkCommandParser::dateLabel(friday), c.label);
    }
    QLocale::setDefault(previous);
}

TEST(BulkParserFilters, TimingsInTheirOrder) {
    const std::vector<std::pair<QString, std::optional<BulkTiming>>> cases{
        {u"tasks without a deadline"_s, BulkTiming::noDeadline},
        {u"attivita senza scadenza in ritardo"_s, BulkTiming::noDeadline},
        {u"the late ones"_s, BulkTiming::overdue},
        {u"i task scaduti"_s, BulkTiming::overdue},
        {u"past due and due this week"_s, BulkTiming::overdue},
        {u"quelle che scadono questa settimana"_s, BulkTiming::dueThisWeek},
        {u"in scadenza domani"_s, BulkTiming::dueTomorrow},
        {u"quelle che scadono oggi"_s, BulkTiming::dueToday},
        {u"due now"_s, BulkTiming::dueToday},
        {u"lately"_s, std::nullopt},
        {u"everything"_s, std::nullopt},
    };
    for (const auto& [folded, timing] : cases) {
        SCOPED_TRACE(folded.toStdString());
        EXPECT_EQ(BulkCommandParser::timing(folded), timing);
    }
}

TEST(BulkParserFilters, PriorityFilterAndItsExclusion) {
    using Filter = BulkCommandParser::PriorityFilter;
    const std::vector<std::pair<QString, std::optional<Filter>>> cases{
        {u"complete all tasks except the urgent ones"_s, Filter{TaskPriority::high, true}},
        {u"complete all the urgent tasks"_s, Filter{TaskPriority::high, false}},
        {u"chiudi tutto tranne le attività urgenti"_s, Filter{TaskPriority::high, true}},
        {u"complete the low priority tasks"_s, Filter{TaskPriority::low, false}},
        {u"complete the tasks"_s, std::nullopt},
        {u"complete everything!!!"_s, std::nullopt},
    };
    for (const auto& [sentence, filter] : cases) {
        SCOPED_TRACE(sentence.toStdString());
        EXPECT_EQ(BulkCommandParser::priorityFilter(sentence), filter);
    }
}

TEST(BulkParserFilters, VerbTableRowsInTestOrder) {
    std::vector<BulkVerb> verbs;
    for (const auto& row : BulkCommandParser::verbTable()) verbs.push_back(row.verb);
    EXPECT_EQ(verbs, (std::vector<BulkVerb>{BulkVerb::delete_, BulkVerb::complete, BulkVerb::reopen, BulkVerb::move,
                                            BulkVerb::priority, BulkVerb::deadline, BulkVerb::assign}));
    EXPECT_EQ(BulkCommandParser::dueTimings(),
              (QSet<BulkTiming>{BulkTiming::dueToday, BulkTiming::dueTomorrow, BulkTiming::dueThisWeek}));
    // The match that starts first chooses, whatever its row.
    const BulkParseContext empty{.now = test::wednesday()};
    EXPECT_EQ(BulkCommandParser::parse(u"trash the deadline tasks"_s, empty)->action.verb, BulkVerb::delete_);
    EXPECT_EQ(BulkCommandParser::parse(u"the deadline: trash them"_s, empty)->action.verb, BulkVerb::deadline);
    EXPECT_EQ(BulkCommandParser::parse(u"mark complete and reopen"_s, empty)->action.verb, BulkVerb::complete);
}

}  // namespace
}  // namespace velmora
