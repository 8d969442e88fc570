// The bulk command values: raw texts, equality over every field, and the capture modes.
#include <gtest/gtest.h>

#include "capture/bulk_command.h"
#include "capture/capture_mode.h"
#include "capture_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

TEST(BulkCommandModel, RawTextsAreExactAndCaseSensitive) {
    struct Case {
        QString text;
        std::optional<BulkTiming> timing;
        std::optional<BulkVerb> verb;
        std::optional<BulkStatusFilter> status;
        std::optional<RelativeShift::Unit> unit;
    };
    const std::vector<Case> cases{
        {u"no-deadline"_s, BulkTiming::noDeadline, {}, {}, {}},
        {u"noDeadline"_s, {}, {}, {}, {}},
        {u"No-Deadline"_s, {}, {}, {}, {}},
        {u"no deadline"_s, {}, {}, {}, {}},
        {u"due-this-week"_s, BulkTiming::dueThisWeek, {}, {}, {}},
        {u"assign"_s, {}, BulkVerb::assign, {}, {}},
        {u"Assign"_s, {}, {}, {}, {}},
        {u"delete"_s, {}, BulkVerb::delete_, {}, {}},
        {u"open"_s, {}, {}, BulkStatusFilter::open, {}},
        {u"week"_s, {}, {}, {}, RelativeShift::Unit::week},
        {u"weeks"_s, {}, {}, {}, {}},
        {u""_s, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(enumFromRaw<BulkTiming>(c.text), c.timing);
        EXPECT_EQ(enumFromRaw<BulkVerb>(c.text), c.verb);
        EXPECT_EQ(enumFromRaw<BulkStatusFilter>(c.text), c.status);
        EXPECT_EQ(enumFromRaw<RelativeShift::Unit>(c.text), c.unit);
    }
    EXPECT_EQ(rawValue(BulkTiming::dueTomorrow), "due-tomorrow"_L1);
    EXPECT_EQ(rawValue(BulkVerb::delete_), "delete"_L1);
    const auto verbs = allCases<BulkVerb>();
    EXPECT_EQ((std::vector<BulkVerb>(verbs.begin(), verbs.end())),
              (std::vector<BulkVerb>{BulkVerb::assign, BulkVerb::move, BulkVerb::priority, BulkVerb::deadline,
                                     BulkVerb::complete, BulkVerb::reopen, BulkVerb::delete_}));
    // A case hashes as its raw text.
    EXPECT_EQ(qHash(BulkVerb::move, 7), qHash(u"move"_s, 7));
    EXPECT_EQ(qHash(BulkTiming::noDeadline, 7), qHash(u"no-deadline"_s, 7));
}

TEST(BulkCommandModel, EqualityComparesEveryFieldWithTextsCanonically) {
    const RelativeShift dayLater{1, RelativeShift::Unit::day, u"1 day later"_s, true};
    BulkCommand base;
    base.action = {.verb = BulkVerb::deadline, .deadlineShift = dayLater};
    base.selector.projectId = test::id(9);
    base.selector.projectName = u"Attivit\u00e0"_s;

    BulkCommand decomposed = base;
    decomposed.selector.projectName = u"Attivita\u0300"_s;  // the same name, the accent apart
    EXPECT_EQ(base, decomposed);

    const std::vector<std::pair<const char*, std::function<void(BulkCommand&)>>> changes{
        {"needsTarget", [](BulkCommand& c) { c.needsTarget = true; }},
        {"shift not explicit", [](BulkCommand& c) { c.action.deadlineShift->explicit_ = false; }},
        {"shift label", [](BulkCommand& c) { c.action.deadlineShift->label = u"24 hours later"_s; }},
        {"project name only", [](BulkCommand& c) { c.selector.projectName.reset(); }},
        {"assignee name only", [](BulkCommand& c) { c.selector.assigneeName = u"you"_s; }},
        {"hasDeadline", [](BulkCommand& c) { c.selector.hasDeadline = true; }},
        {"assignee nickname", [](BulkCommand& c) { c.action.assignee = ParsedAssignee{test::id(1), u"Elena"_s, u"el"_s, {}}; }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        BulkCommand changed = base;
        change(changed);
        EXPECT_NE(base, changed);
    }

    BulkSelector onlyWithDeadline;
    onlyWithDeadline.hasDeadline = true;
    EXPECT_NE(onlyWithDeadline, BulkSelector{});
}

TEST(CaptureModes, RawValuesAndHintCards) {
    EXPECT_EQ(enumFromRaw<CaptureMode>(u"calendar"_s), CaptureMode::calendar);
    EXPECT_EQ(enumFromRaw<CaptureMode>(u"Edit"_s), std::nullopt);
    EXPECT_EQ(enumFromRaw<CaptureMode>(QString()), std::nullopt);
    const auto modes = allCases<CaptureMode>();
    EXPECT_EQ((std::vector<CaptureMode>(modes.begin(), modes.end())),
              (std::vector<CaptureMode>{CaptureMode::capture, CaptureMode::edit, CaptureMode::calendar}));
    EXPECT_EQ(qHash(CaptureMode::edit, 3), qHash(u"edit"_s, 3));

    const QList<CaptureModeHint> expected{
        {CaptureMode::edit,
         u"Change many at once"_s,
         u"One line edits every task that matches. You see the count and confirm first, with undo."_s,
         {u"set the deadline friday for all tasks"_s, u"mark my tasks complete"_s, u"high priority for everything overdue"_s}},
        {CaptureMode::calendar,
         u"Plan your day"_s,
         u"Pack your tasks into free time, or clear a stretch of the calendar, in a sentence."_s,
         {u"plan my tasks this afternoon"_s, u"free up tomorrow morning"_s, u"book 20 min with a teammate"_s}},
    };
    EXPECT_EQ(CaptureModeHint::all(), expected);
    const auto& hints = CaptureModeHint::all();
    EXPECT_TRUE(std::none_of(hints.begin(), hints.end(), [](const auto& h) { return h.mode == CaptureMode::capture; }));
}

}  // namespace
}  // namespace velmora
