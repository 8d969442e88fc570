// Records of the calendar, people and account repositories: guest addresses, contacts and their
// suggestions, file hits, done and due rows, call rows, the account-deletion preview, team hours
// and the working-hours arithmetic.
#include <QTimeZone>

#include "models/account_deletion.h"
#include "models/call_coach.h"
#include "models/file_hit.h"
#include "models/free_slots.h"
#include "models/guest_email.h"
#include "models/invite_answer.h"
#include "models/schedule_task_rows.h"
#include "models/team_hours.h"
#include "models/workspace_contact.h"

#include "model_test_support.h"

using namespace velmora;
using namespace velmora::test;
using namespace Qt::StringLiterals;

namespace {

const QUuid kAda = uuid("aaaaaaaa-0000-4000-8000-000000000001");
const QUuid kBo = uuid("aaaaaaaa-0000-4000-8000-000000000002");
const QUuid kSpace = uuid("aaaaaaaa-0000-4000-8000-0000000000f1");

WorkspaceContact contact(const QString& email, std::optional<QString> name = std::nullopt) {
    return {.email = email, .name = std::move(name)};
}

QStringList emailsOf(const QList<WorkspaceContact>& contacts) {
    QStringList out;
    for (const WorkspaceContact& c : contacts) out.append(c.email);
    return out;
}

}  // namespace

TEST(GuestEmail, NormalisesOrRefuses) {
    const std::vector<std::pair<QString, std::optional<QString>>> cases{
        {u"  Ada@Example.COM  "_s, u"ada@example.com"_s},
        {u"ada@example.com,;."_s, u"ada@example.com"_s},
        {u"\nada@example.com\t"_s, u"ada@example.com"_s},
        {u"ada+work@example.com"_s, u"ada+work@example.com"_s},
        {QString(), std::nullopt},
        {u"   "_s, std::nullopt},
        {u"ada@@example.com"_s, std::nullopt},
        {u"a@b@example.com"_s, std::nullopt},
        {u"@example.com"_s, std::nullopt},
        {u"+ada@example.com"_s, std::nullopt},
        {u".ada@example.com"_s, std::nullopt},
        {u"ada@example"_s, std::nullopt},
        {u"ada@.example.com"_s, std::nullopt},
        {u"ada lovelace@example.com"_s, std::nullopt},
        {u"writer@"_s + aiMemberEmailDomain, std::nullopt},
        {u"Writer@AI.Velmora.Invalid."_s, std::nullopt},
    };
    for (const auto& [typed, expected] : cases) EXPECT_EQ(normalizedGuestEmail(typed), expected) << typed.toStdString();
}

TEST(InviteAnswer, TextsAreStrict) {
    EXPECT_EQ(rawValue(InviteAnswer::tentative), "tentative"_L1);
    EXPECT_EQ(enumFromRaw<InviteAnswer>(u"declined"), InviteAnswer::declined);
    EXPECT_FALSE(enumFromRaw<InviteAnswer>(u"needsAction"));
    EXPECT_FALSE(enumFromRaw<InviteAnswer>(u"Accepted"));
}

TEST(WorkspaceContact, Decoding) {
    runDecodeCases<WorkspaceContact>({
        {"full row", R"({"email":"Ada@Example.com","name":"Ada","avatar_url":"https://x/a.png","uses":4,"is_member":true,
            "user_id":"aaaaaaaa-0000-4000-8000-000000000001","workspace_ids":["aaaaaaaa-0000-4000-8000-0000000000f1"]})", false,
         [](const WorkspaceContact& c) {
             EXPECT_EQ(c.email, u"ada@example.com"_s);
             EXPECT_EQ(c.uses, 4);
             EXPECT_EQ(c.workspaceIds, QList<QUuid>{kSpace});
             expectRoundTrip(c);
         }},
        {"no email, no uses, no lists", R"({"name":"Guest"})", false,
         [](const WorkspaceContact& c) {
             EXPECT_TRUE(c.email.isEmpty());
             EXPECT_EQ(c.uses, 0);
             EXPECT_FALSE(c.isMember);
             EXPECT_TRUE(c.workspaceIds.isEmpty());
             EXPECT_EQ(keysOf(encode(c)), sortedKeys({u"email"_s, u"name"_s, u"uses"_s, u"is_member"_s, u"workspace_ids"_s}));
         }},
        {"member from the user id", R"({"email":"bo@example.com","user_id":"aaaaaaaa-0000-4000-8000-000000000002","workspace_ids":null})",
         false,
         [](const WorkspaceContact& c) {
             EXPECT_TRUE(c.isMember);
             EXPECT_TRUE(c.workspaceIds.isEmpty());
         }},
        {"an explicit false wins", R"({"email":"bo@example.com","user_id":"aaaaaaaa-0000-4000-8000-000000000002","is_member":false})",
         false, [](const WorkspaceContact& c) { EXPECT_FALSE(c.isMember); }},
        {"uses as text", R"({"email":"bo@example.com","uses":"4"})", true},
        {"malformed user id", R"({"email":"bo@example.com","user_id":"not-a-uuid"})", true},
    });
    EXPECT_EQ(contact(u"bo@example.com"_s, u""_s).displayName(), u"bo@example.com"_s);
    EXPECT_EQ(contact(u"bo@example.com"_s).displayName(), u"bo@example.com"_s);
    EXPECT_EQ(contact(u"bo@example.com"_s, u"Bo"_s).displayName(), u"Bo"_s);
}

TEST(WorkspaceContact, Suggestions) {
    const QList<WorkspaceContact> contacts{
        contact(u"ada@example.com"_s, u"Ada Lovelace"_s), contact(u"me@example.com"_s, u"Me"_s),
        contact(u"bo@sample.org"_s), contact(u"cleo@example.com"_s, u"Cleo Bo"_s), contact(u"dan@other.net"_s, u"Dan"_s),
        contact(u"Zoe@Ünal.test"_s, u"ZOË Ünal"_s)};
    struct Case {
        const char* name;
        QString query;
        QList<QString> excluding;
        std::optional<QString> me;
        qint64 limit;
        QStringList expected;
    };
    const std::vector<Case> cases{
        {"trimmed, any case, address or name", u"  BO \n"_s, {}, std::nullopt, 10, {u"bo@sample.org"_s, u"cleo@example.com"_s}},
        {"inside the name", u"lace"_s, {}, std::nullopt, 10, {u"ada@example.com"_s}},
        {"left out in capitals", u"example"_s, {u"ADA@EXAMPLE.COM"_s}, std::nullopt, 10, {u"me@example.com"_s, u"cleo@example.com"_s}},
        {"own address with nothing left out", u"example"_s, {}, u"Me@Example.com"_s, 10,
         {u"ada@example.com"_s, u"cleo@example.com"_s}},
        {"an empty own address removes nothing", u"me"_s, {}, u""_s, 10, {u"me@example.com"_s}},
        {"empty query, first ones not left out", QString(), {u"me@example.com"_s}, std::nullopt, 2,
         {u"ada@example.com"_s, u"bo@sample.org"_s}},
        {"limit larger than the matches", u"le"_s, {}, std::nullopt, 50,
         {u"ada@example.com"_s, u"me@example.com"_s, u"bo@sample.org"_s, u"cleo@example.com"_s}},
        {"limit zero", u"a"_s, {}, std::nullopt, 0, {}},
        {"no match", u"zed"_s, {}, std::nullopt, 5, {}},
        {"letters beyond ASCII, any case", u"ÜNAL"_s, {}, std::nullopt, 5, {u"Zoe@Ünal.test"_s}},
        {"a name beyond ASCII", u"zoë"_s, {u"zoe@ünal.test"_s}, std::nullopt, 5, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(emailsOf(WorkspaceContact::suggestions(c.query, contacts, c.excluding, c.me, c.limit)), c.expected) << c.name;
}

TEST(FileHit, NameMatchIgnoresCaseAccentsAndApostropheForms) {
    struct Case {
        const char* name;
        QString fileName;
        QList<QString> terms;
        bool misses;
    };
    const std::vector<Case> cases{
        {"curly apostrophe and accent", u"Café\u2019s plan.pdf"_s, {u"cafe's"_s}, false},
        {"accent only in the name", u"Résumé.docx"_s, {u"resume"_s}, false},
        {"grave accent and acute sign as apostrophes", u"Bob`s and Ann\u00B4s.txt"_s, {u"bob's"_s, u"ann's"_s}, false},
        {"reversed and left quotes", u"It\u201Bs \u2018ok\u2019.md"_s, {u"it's"_s, u"'ok'"_s}, false},
        {"capitals", u"ROADMAP.pdf"_s, {u"Road"_s, u"map"_s}, false},
        {"every term must be in the name", u"Budget 2025.xlsx"_s, {u"budget"_s, u"forecast"_s}, true},
        {"a term found only in the text", u"notes.txt"_s, {u"roadmap"_s}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(FileHit::nameMissesAnyTerm(c.fileName, c.terms), c.misses) << c.name;
    EXPECT_EQ(FileHit::normalizedForMatch(u"É\u2019"_s), u"e'"_s);
}

TEST(DoneAndDueTasks, Decoding) {
    runDecodeCases<DoneTask>({
        {"with a colour", R"({"id":"aaaaaaaa-0000-4000-8000-000000000001","title":"Ship","completed_at":"2025-03-07T14:05:00Z",
            "projects":{"color":"#ff8800"},"task_assignees":[{"user_id":"aaaaaaaa-0000-4000-8000-000000000002"}]})", false,
         [](const DoneTask& t) {
             EXPECT_EQ(t.colorHex, u"#ff8800"_s);
             EXPECT_EQ(t.completedAt, QDateTime(QDate(2025, 3, 7), QTime(14, 5), QTimeZone::utc()));
         }},
        {"no project", R"({"id":"aaaaaaaa-0000-4000-8000-000000000001","title":"Ship","completed_at":"2025-03-07T14:05:00Z","projects":null})",
         false, [](const DoneTask& t) { EXPECT_FALSE(t.colorHex); }},
        {"a project without colour", R"({"id":"aaaaaaaa-0000-4000-8000-000000000001","title":"Ship","completed_at":"2025-03-07T14:05:00Z","projects":{}})",
         false, [](const DoneTask& t) { EXPECT_FALSE(t.colorHex); }},
        {"no completion", R"({"id":"aaaaaaaa-0000-4000-8000-000000000001","title":"Ship"})", true},
    });
    runDecodeCases<DueTask>({
        {"due", R"({"id":"aaaaaaaa-0000-4000-8000-000000000001","title":"Plan","deadline":"2025-03-08T00:00:00Z",
            "projects":{"color":"#00ff00","archived":false}})", false,
         [](const DueTask& t) { EXPECT_EQ(t.colorHex, u"#00ff00"_s); }},
        {"no deadline", R"({"id":"aaaaaaaa-0000-4000-8000-000000000001","title":"Plan","deadline":null})", true},
    });
}

TEST(CallRows, Decoding) {
    runDecodeCases<CallCoachRow>({
        {"unknown status is scheduled", R"({"id":"aaaaaaaa-0000-4000-8000-000000000001","workspace_id":"aaaaaaaa-0000-4000-8000-0000000000f1",
            "title":"Standup","status":"joining","started_at":null,"ended_at":null})", false,
         [](const CallCoachRow& r) {
             EXPECT_EQ(r.status, MeetingStatus::scheduled);
             EXPECT_FALSE(r.startedAt);
             EXPECT_FALSE(r.endedAt);
             EXPECT_EQ(keysOf(encode(r)), sortedKeys({u"id"_s, u"workspace_id"_s, u"title"_s, u"status"_s}));
             expectRoundTrip(r);
         }},
        {"no title", R"({"id":"aaaaaaaa-0000-4000-8000-000000000001","workspace_id":"aaaaaaaa-0000-4000-8000-0000000000f1","status":"ready"})", true},
        {"no workspace", R"({"id":"aaaaaaaa-0000-4000-8000-000000000001","title":"Standup","status":"ready"})", true},
    });
    runDecodeCases<LiveCallRow>({
        {"recording", R"({"id":"aaaaaaaa-0000-4000-8000-000000000001","workspace_id":"aaaaaaaa-0000-4000-8000-0000000000f1",
            "title":"Standup","status":"recording","state":"in_call_recording","recording_since":"2025-03-07T14:05:00.5Z"})", false,
         [](const LiveCallRow& r) {
             EXPECT_EQ(r.status, MeetingStatus::recording);
             EXPECT_EQ(r.state, u"in_call_recording"_s);
             EXPECT_TRUE(r.recordingSince);
         }},
        {"no state", R"({"id":"aaaaaaaa-0000-4000-8000-000000000001","workspace_id":"aaaaaaaa-0000-4000-8000-0000000000f1",
            "title":"Standup","status":"recording"})", false,
         [](const LiveCallRow& r) { EXPECT_FALSE(r.state || r.recordingSince); }},
        {"status missing", R"({"id":"aaaaaaaa-0000-4000-8000-000000000001","workspace_id":"aaaaaaaa-0000-4000-8000-0000000000f1","title":"x"})", true},
    });
}

TEST(AccountDeletion, PreviewAndConfirmation) {
    runDecodeCases<AccountDeletion>({
        {"empty lists", R"({"email":"Ada@Example.com","handovers":[],"leaving":[]})", false,
         [](const AccountDeletion& d) {
             for (const QString& typed : {u"ada@example.com"_s, u"  ADA@example.COM\n"_s, u"Ada@Example.com"_s})
                 EXPECT_TRUE(d.matchesEmail(typed)) << typed.toStdString();
             for (const QString& typed : {u"ada @example.com"_s, u"ad@example.com"_s, QString()})
                 EXPECT_FALSE(d.matchesEmail(typed)) << typed.toStdString();
         }},
        {"both lists", R"({"email":"a@x.io","handovers":[{"id":"aaaaaaaa-0000-4000-8000-0000000000f1","name":"Team","to":"Bo"}],
            "leaving":[{"id":"aaaaaaaa-0000-4000-8000-0000000000f2","name":"Side"}]})", false,
         [](const AccountDeletion& d) {
             ASSERT_EQ(d.handovers.size(), 1);
             EXPECT_EQ(d.handovers[0].to, u"Bo"_s);
             EXPECT_EQ(d.leaving[0].name, u"Side"_s);
         }},
        {"no handovers", R"({"email":"a@x.io","leaving":[]})", true},
        {"no leaving", R"({"email":"a@x.io","handovers":[]})", true},
    });
}

TEST(TeamHours, OnePersonsWeekAndOverrides) {
    auto rule = [](const QUuid& who, qint64 day, qint64 start, qint64 end) {
        return AvailabilityRule{.id = QUuid::createUuid(), .userId = who, .dayOfWeek = day, .startMinutes = start, .endMinutes = end};
    };
    TeamHours hours;
    for (qint64 day = 1; day <= 5; ++day) hours.rules.append(rule(kAda, day, 540, 1020));
    hours.rules.append(rule(kBo, 2, 780, 900));
    hours.rules.append(rule(kBo, 2, 480, 600));
    hours.overrides = {
        {.id = QUuid::createUuid(), .userId = kAda, .date = u"2025-03-07"_s, .isUnavailable = true},
        {.id = QUuid::createUuid(), .userId = kBo, .date = u"2025-03-08"_s, .isUnavailable = false, .startMinutes = 600, .endMinutes = 660},
    };

    const auto ada = hours.windowsByWeekday(kAda);
    ASSERT_TRUE(ada);
    EXPECT_EQ(ada->keys(), (QList<qint64>{1, 2, 3, 4, 5}));
    EXPECT_EQ(ada->value(3), (QList<WhosFree::Window>{{540, 1020}}));
    const auto bo = hours.windowsByWeekday(kBo);
    ASSERT_TRUE(bo);
    EXPECT_EQ(bo->value(2), (QList<WhosFree::Window>{{780, 900}, {480, 600}}));  // stored order
    EXPECT_FALSE(hours.windowsByWeekday(kSpace));

    EXPECT_EQ(hours.hoursOverrides(kBo), (QList<WhosFree::HoursOverride>{{u"2025-03-08"_s, false, 600, 660}}));
    EXPECT_EQ(hours.hoursOverrides(kAda), (QList<WhosFree::HoursOverride>{{u"2025-03-07"_s, true, std::nullopt, std::nullopt}}));
    EXPECT_TRUE(hours.hoursOverrides(kSpace).isEmpty());
    EXPECT_EQ(TeamHours::empty(), TeamHours{});
}

TEST(FreeSlots, WorkingHoursOfADay) {
    const Calendar rome(QTimeZone("Europe/Rome"));
    auto at = [](int day, int h, int m = 0) { return QDateTime(QDate(2025, 3, day), QTime(h, m), QTimeZone("Europe/Rome")); };
    auto rule = [](qint64 day, qint64 start, qint64 end) {
        return AvailabilityRule{.id = QUuid::createUuid(), .userId = kAda, .dayOfWeek = day, .startMinutes = start, .endMinutes = end};
    };
    using Windows = QList<FreeSlots::Interval>;
    // 2025-03-10 is a Monday, 03-15 a Saturday.
    EXPECT_EQ(FreeSlots::workingHours({}, at(10, 15), rome), (Windows{{at(10, 9), at(10, 18)}}));
    EXPECT_TRUE(FreeSlots::workingHours({}, at(15, 12), rome).isEmpty());
    const QList<AvailabilityRule> mondays{rule(1, 780, 900), rule(1, 540, 720), rule(1, 720, 780), rule(1, 600, 600)};
    EXPECT_EQ(FreeSlots::workingHours(mondays, at(10, 0, 30), rome), (Windows{{at(10, 9), at(10, 15)}}));
    EXPECT_EQ(FreeSlots::workingHours(mondays, at(11, 8), rome), (Windows{{at(11, 9), at(11, 18)}}));  // Tuesday: the default
    EXPECT_TRUE(FreeSlots::workingHours({rule(1, 600, 540)}, at(10, 9), rome).isEmpty());  // a rule, but empty
    // 30 March 2025: the clocks go forward at 02:00, so minutes after it land an hour later.
    EXPECT_EQ(FreeSlots::workingHours({rule(0, 60, 240)}, at(30, 12), rome),
              (Windows{{QDateTime(QDate(2025, 3, 30), QTime(1, 0), QTimeZone("Europe/Rome")),
                        QDateTime(QDate(2025, 3, 30), QTime(5, 0), QTimeZone("Europe/Rome"))}}));
}
