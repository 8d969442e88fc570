#include "models/notification_feed.h"

#include <QTimeZone>

#include "foundation/uuid_text.h"
#include "model_test_support.h"

using namespace velmora;
using namespace velmora::NotificationFeed;
using namespace velmora::test;
using namespace Qt::StringLiterals;

namespace {
const QTimeZone kZone = QTimeZone::utc();
// Monday 6 January 2025, 15:00.
const QDateTime kNow(QDate(2025, 1, 6), QTime(15, 0), QTimeZone::utc());
const QUuid kAnn = uuid("34343434-0000-4000-8000-00000000000a");
const QUuid kBo = uuid("34343434-0000-4000-8000-00000000000b");
const QUuid kTask1 = uuid("34343434-0000-4000-8000-000000000101");
const QUuid kTask2 = uuid("34343434-0000-4000-8000-000000000102");

int nextId = 1;
AppNotification note(const char* type, std::optional<QUuid> actor, std::optional<QDateTime> created, std::optional<QUuid> task = {},
                     const char* title = "Someone did something", std::optional<QString> body = {}, bool read = false) {
    return AppNotification{
        .id = QUuid::fromString(QString::asprintf("34343434-0000-4000-8000-%012d", nextId++)),
        .userId = kBo,
        .actorId = actor,
        .type = QString::fromLatin1(type),
        .title = QString::fromUtf8(title),
        .body = std::move(body),
        .taskId = task,
        .readAt = read ? std::optional<QDateTime>(kNow) : std::nullopt,
        .createdAt = created,
    };
}
Item item(const AppNotification& n) { return makeItem(n, std::nullopt); }
QDateTime daysAgo(int days, int hour = 10) { return QDateTime(kNow.date().addDays(-days), QTime(hour, 0), QTimeZone::utc()); }

// A compact picture of a feed: "h:Today", "row", "nested", "burst:<n items>:<open>".
QStringList shape(const QList<Entry>& entries) {
    QStringList out;
    for (const Entry& e : entries) {
        if (const auto* h = e.asHeader()) out.append(u"h:"_s + h->title);
        else if (const auto* r = e.asRow()) out.append(r->nested ? u"nested"_s : u"row"_s);
        else out.append(u"burst:%1:%2"_s.arg(e.asBurst()->items.size()).arg(e.asBurst()->isOpen ? u"open"_s : u"closed"_s));
    }
    return out;
}
}  // namespace

TEST(NotificationFeed, KindsAndCategories) {
    struct Case {
        const char* type;
        const char* title;
        Kind kind;
        Category category;
    };
    const std::vector<Case> cases{
        {"task_mention", "", Kind::mention, Category::you},
        {"task_review", "", Kind::review, Category::you},
        {"meeting_review", "", Kind::meeting, Category::you},
        {"schedule_assigned", "", Kind::assigned, Category::you},
        {"task_nudge", "", Kind::nudge, Category::you},
        {"slot_invite", "", Kind::invite, Category::you},
        {"meeting_bot_missed", "", Kind::broken, Category::you},
        {"task_comment", "", Kind::comment, Category::comments},
        {"task_completed", "", Kind::completed, Category::changes},
        {"task_changed", "Ann changed PRIORITY", Kind::priority, Category::changes},
        {"task_changed", "Ann moved the deadline", Kind::deadline, Category::changes},
        {"task_status_changed", "Ann Commented On: X", Kind::comment, Category::comments},
        {"task_status_changed", "Ann moved X", Kind::status, Category::changes},
        {"ai_lesson", "", Kind::news, Category::updates},
        {"Task_Comment", "", Kind::news, Category::updates},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.title);
        const Kind kind = kindOf(note(c.type, kAnn, kNow, {}, c.title));
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(category(kind), c.category);
    }
}

TEST(NotificationFeed, MakingItems) {
    struct Case {
        const char* name;
        const char* type;
        const char* title;
        std::optional<QString> body;
        std::optional<QString> actor;
        std::optional<QString> task, quote, from, to, noteText, verb;
    };
    const std::vector<Case> cases{
        {"comment with quote", "task_comment", "Ann commented on: Ship it", u"\"Ship it\": looks good "_s, u"Ann"_s,
         u"Ship it"_s, u"looks good"_s, {}, {}, {}, u"commented on"_s},
        {"comment body only the title", "task_comment", "Ann commented", u"\"Ship it\""_s, {}, u"Ship it"_s, {}, {}, {}, {}, {}},
        {"status change", "task_status_changed", "Ann changed the status", u"\"Ship it\" is now Done (was To do)"_s, {},
         u"Ship it"_s, {}, u"To do"_s, u"Done"_s, {}, {}},
        {"status other shape", "task_status_changed", "Ann changed the status", u"\"Ship it\" needs attention"_s, {},
         u"Ship it"_s, {}, {}, {}, u"Needs attention"_s, {}},
        {"assigned plain title", "task_assigned", "Ann assigned you", u"  Ship it \n"_s, u"Ann"_s, u"Ship it"_s, {}, {}, {}, {},
         u"assigned you"_s},
        {"completed without body", "task_completed", "Ann Lee completed: Ship it", {}, u" Ann Lee "_s, u"Ship it"_s, {}, {}, {}, {},
         u"completed"_s},
        {"name must be followed by a space", "task_completed", "Annabel completed: X", {}, u"Ann"_s, u"X"_s, {}, {}, {}, {}, {}},
        {"news remark capitalised", "ai_lesson", "New lesson", u"élan matters"_s, {}, {}, {}, {}, {}, u"Élan matters"_s, {}},
        {"review title pattern", "task_review", "Ann sent for review: Draft", u"please check"_s, u"Ann"_s, u"Draft"_s, {}, {}, {},
         u"Please check"_s, u"sent for review"_s},
        {"deadline quoted then colon", "task_changed", "Ann moved the deadline", u"\"Plan\": is now Fri (was Thu)"_s, {}, u"Plan"_s,
         {}, u"Thu"_s, u"Fri"_s, {}, {}},
        // Any line break ends a line for the patterns, not only a line feed.
        {"carriage return inside a change", "task_changed", "Ann moved the deadline", u"\"Plan\" is now Fri\r (was Thu)"_s, {},
         u"Plan"_s, {}, {}, {}, u"Is now Fri\r (was Thu)"_s, {}},
        {"line separator after the title's task", "task_completed", "Ann completed: Ship it\u2028Notes", {}, u"Ann"_s, {}, {}, {}, {},
         {}, u"completed: Ship it\u2028Notes"_s},
        {"final carriage return before the end", "task_completed", "Ann completed: Ship it\r", {}, {}, u"Ship it"_s, {}, {}, {}, {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Item i = makeItem(note(c.type, kAnn, kNow, {}, c.title, c.body), c.actor);
        EXPECT_EQ(i.task, c.task);
        EXPECT_EQ(i.quote, c.quote);
        EXPECT_EQ(i.from, c.from);
        EXPECT_EQ(i.to, c.to);
        EXPECT_EQ(i.note, c.noteText);
        EXPECT_EQ(i.verb, c.verb);
        EXPECT_FALSE(i.echoes);
    }
}

TEST(NotificationFeed, FoldingEchoes) {
    const QDateTime minute(QDate(2025, 1, 6), QTime(14, 30, 5), QTimeZone::utc());
    const AppNotification comment = note("task_comment", kAnn, minute, kTask1, "Ann commented", u"\"X\": hi"_s, true);
    const AppNotification mention = note("task_mention", kAnn, minute.addSecs(20), kTask1, "Ann mentioned you", u"\"X\": hi"_s);
    auto folded = foldEchoes({item(comment), item(mention)});
    ASSERT_EQ(folded.size(), 1);
    EXPECT_EQ(folded[0].kind, Kind::mention);
    EXPECT_EQ(folded[0].notification.id, mention.id);
    EXPECT_EQ(folded[0].echoes, (QList<QUuid>{comment.id, mention.id}));
    EXPECT_TRUE(folded[0].notification.isUnread());
    EXPECT_EQ(countUnread({comment, mention}), 1);

    // Both read: the kept row keeps its read time.
    AppNotification readMention = mention;
    readMention.readAt = kNow;
    folded = foldEchoes({item(comment), item(readMention)});
    EXPECT_FALSE(folded[0].notification.isUnread());

    AppNotification nextMinute = mention;
    nextMinute.createdAt = minute.addSecs(60);
    EXPECT_EQ(foldEchoes({item(comment), item(nextMinute)}).size(), 2);

    // Without task ids rows fold by their task text; different actors never fold.
    const AppNotification a = note("task_mention", kAnn, minute, {}, "Ann mentioned you", u"hey"_s);
    const AppNotification b = note("task_mention", kAnn, minute, {}, "Ann mentioned you", u"hey"_s);
    const AppNotification c = note("task_mention", kBo, minute, {}, "Bo mentioned you", u"hey"_s);
    folded = foldEchoes({item(a), item(b), item(c), item(note("task_nudge", kAnn, minute))});
    ASSERT_EQ(folded.size(), 3);
    EXPECT_EQ(folded[0].echoes, (QList<QUuid>{a.id, b.id}));
    EXPECT_FALSE(folded[1].echoes);
}

TEST(NotificationFeed, UnreadCounts) {
    const QList<Item> items{item(note("task_mention", kAnn, kNow)), item(note("task_comment", kAnn, kNow, kTask1)),
                            item(note("task_comment", kAnn, kNow, kTask2, "t", {}, true)), item(note("ai_lesson", {}, kNow)),
                            item(note("task_completed", kAnn, kNow))};
    const UnreadCounts counts = unreadCounts(items);
    EXPECT_EQ(counts.at(Tab::all), 4);
    EXPECT_EQ(counts.at(Tab::you), 1);
    EXPECT_EQ(counts.at(Tab::comments), 1);
    EXPECT_EQ(counts.at(Tab::changes), 1);
    EXPECT_EQ(counts.at(Tab::updates), 1);
    const UnreadCounts none = unreadCounts({});
    EXPECT_EQ(none.size(), 5u);
    for (const auto& [tab, count] : none) EXPECT_EQ(count, 0);
    EXPECT_TRUE(build({}, Tab::all, kNow, {}, kZone).isEmpty());
}

TEST(NotificationFeed, Texts) {
    struct Case {
        const char* name;
        QDateTime date;
        const char* timeLabel;
        const char* whenText;
        const char* dayTitle;
    };
    const std::vector<Case> cases{
        {"later today", QDateTime(kNow.date(), QTime(21, 5), kZone), "21:05", "today at 21:05", "Today"},
        {"midnight today", QDateTime(kNow.date(), QTime(0, 0), kZone), "0:00", "today at 0:00", "Today"},
        {"tomorrow", QDateTime(kNow.date().addDays(1), QTime(9, 30), kZone), "9:30", "tomorrow at 9:30", "Today"},
        {"in four days", QDateTime(kNow.date().addDays(4), QTime(16, 0), kZone), "16:00", "Fri at 16:00", "Today"},
        {"in seven days", QDateTime(kNow.date().addDays(7), QTime(9, 0), kZone), "9:00", "Jan 13 at 9:00", "Today"},
        {"yesterday", daysAgo(1, 9), "Sun", "Jan 5 at 9:00", "Yesterday"},
        {"six days ago", daysAgo(6, 9), "Tue", "Dec 31 at 9:00", "Tuesday"},
        {"seven days ago", daysAgo(7, 9), "Dec 30", "Dec 30 at 9:00", "Earlier"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(timeLabel(c.date, kNow, kZone), QLatin1StringView(c.timeLabel));
        EXPECT_EQ(whenText(c.date, kNow, kZone), QLatin1StringView(c.whenText));
        EXPECT_EQ(dayTitle(c.date, kNow, kZone), QLatin1StringView(c.dayTitle));
    }
    EXPECT_EQ(shortDate(QDateTime(QDate(2025, 1, 8), QTime(12, 0), kZone), kZone), u"Wed, Jan 8"_s);
    // The calendar's zone decides the day: 23:30 UTC is already tomorrow in Tokyo.
    const QTimeZone tokyo("Asia/Tokyo");
    const QDateTime morning(kNow.date(), QTime(10, 0), kZone);
    const QDateTime lateLastNight(kNow.date().addDays(-1), QTime(23, 30), kZone);
    EXPECT_EQ(dayTitle(lateLastNight, morning, kZone), u"Yesterday"_s);
    EXPECT_EQ(dayTitle(lateLastNight, morning, tokyo), u"Today"_s);

    EXPECT_TRUE(BurstSummary{}.phrases().isEmpty());
    const auto phrases = BurstSummary{.comments = 1, .deadlines = 1, .priorities = 2, .statuses = 1, .completed = 2}.phrases();
    QStringList texts;
    for (const auto& p : phrases) texts.append(p.text);
    EXPECT_EQ(texts, (QStringList{u"1 comment"_s, u"1 deadline moved"_s, u"2 priorities"_s, u"1 status"_s, u"2 completed"_s}));
    EXPECT_EQ(phrases[0].category, Category::comments);
    EXPECT_EQ(phrases[4].category, Category::changes);
}

TEST(NotificationFeed, PlanLinesAndActions) {
    struct Case {
        const char* name;
        const char* type;
        std::optional<TaskPlan> plan;
        std::optional<QString> line;
        std::optional<QString> action;
    };
    const QDateTime block(kNow.date().addDays(1), QTime(9, 30), kZone);
    const QDateTime due(QDate(2025, 1, 8), QTime(17, 0), kZone);
    const std::vector<Case> cases{
        {"todo, nothing booked", "task_assigned", TaskPlan{u"todo"_s}, u"Not on your calendar yet."_s, u"Plan it"_s},
        {"todo with deadline", "task_assigned", TaskPlan{u"todo"_s, due}, u"Due Wed, Jan 8. Not on your calendar yet."_s, u"Plan it"_s},
        {"booked", "task_assigned", TaskPlan{u"in_progress"_s, {}, block}, u"On your calendar tomorrow at 9:30."_s, u"Open task"_s},
        {"in progress, not booked", "task_assigned", TaskPlan{u"in_progress"_s}, {}, u"Open task"_s},
        {"done though booked", "task_assigned", TaskPlan{u"done"_s, {}, block}, {}, u"Open task"_s},
        {"no plan", "task_assigned", std::nullopt, {}, u"Open task"_s},
        {"mention", "task_mention", TaskPlan{u"todo"_s}, {}, u"Reply"_s},
        {"meeting", "meeting_review", std::nullopt, {}, u"Review tasks"_s},
        {"broken", "connection_broken", std::nullopt, {}, u"Fix it"_s},
        {"comment", "task_comment", std::nullopt, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Item i = item(note(c.type, kAnn, kNow));
        EXPECT_EQ(i.planLine(c.plan, kNow, kZone), c.line);
        EXPECT_EQ(i.actionLabel(c.plan), c.action);
    }
}

TEST(NotificationFeed, SectionsAndBursts) {
    const auto comment = [](const QUuid& actor, const QDateTime& at, const QUuid& task, bool read = true) {
        return item(note("task_comment", actor, at, task, "c", u"\"T\": words %1"_s.arg(nextId), read));
    };
    struct Case {
        const char* name;
        QList<Item> items;
        Tab tab;
        QSet<QString> expanded;
        QStringList shape;
    };
    const QString burstKey = u"b:Today:"_s + uuidUpper(kAnn);
    const std::vector<Case> cases{
        {"three comments make a burst",
         {comment(kAnn, daysAgo(0, 14), kTask1), comment(kAnn, daysAgo(0, 13), kTask2), comment(kAnn, daysAgo(0, 12), kTask1)},
         Tab::all, {}, {u"h:Today"_s, u"burst:3:closed"_s}},
        {"expanded burst nests its rows",
         {comment(kAnn, daysAgo(0, 14), kTask1), comment(kAnn, daysAgo(0, 13), kTask2), comment(kAnn, daysAgo(0, 12), kTask1)},
         Tab::all, {burstKey}, {u"h:Today"_s, u"burst:3:open"_s, u"nested"_s, u"nested"_s, u"nested"_s}},
        {"two comments stay rows", {comment(kAnn, daysAgo(0, 14), kTask1), comment(kAnn, daysAgo(0, 13), kTask2)}, Tab::all, {},
         {u"h:Today"_s, u"row"_s, u"row"_s}},
        {"bursts never span sections",
         {comment(kAnn, daysAgo(0, 14), kTask1), comment(kAnn, daysAgo(0, 13), kTask2), comment(kAnn, daysAgo(1), kTask1)}, Tab::all, {},
         {u"h:Today"_s, u"row"_s, u"row"_s, u"h:Yesterday"_s, u"row"_s}},
        {"earlier days share a section",
         {comment(kAnn, daysAgo(8), kTask1), comment(kAnn, daysAgo(9), kTask2), comment(kAnn, daysAgo(10), kTask1)}, Tab::all, {},
         {u"h:Earlier"_s, u"burst:3:closed"_s}},
        {"other tabs never burst",
         {comment(kAnn, daysAgo(0, 14), kTask1), comment(kAnn, daysAgo(0, 13), kTask2), comment(kAnn, daysAgo(0, 12), kTask1)},
         Tab::comments, {}, {u"h:Today"_s, u"row"_s, u"row"_s, u"row"_s}},
        {"tab filters", {comment(kAnn, daysAgo(0, 14), kTask1), item(note("task_mention", kAnn, daysAgo(0, 13)))}, Tab::you, {},
         {u"h:Today"_s, u"row"_s}},
        {"others keep their places",
         {item(note("task_mention", kBo, daysAgo(0, 14))), comment(kAnn, daysAgo(0, 13), kTask1), comment(kBo, daysAgo(0, 12), kTask1),
          comment(kAnn, daysAgo(0, 11), kTask2), item(note("ai_lesson", {}, daysAgo(0, 10))), comment(kAnn, daysAgo(0, 9), kTask1)},
         Tab::all, {}, {u"h:Today"_s, u"row"_s, u"burst:3:closed"_s, u"row"_s, u"row"_s}},
        {"same person's other kinds keep their rows",
         {item(note("task_mention", kAnn, daysAgo(0, 14))), comment(kAnn, daysAgo(0, 13), kTask1), comment(kAnn, daysAgo(0, 12), kTask1),
          comment(kAnn, daysAgo(0, 11), kTask2)},
         Tab::all, {}, {u"h:Today"_s, u"row"_s, u"burst:3:closed"_s}},
        {"no creation time is today", {item(note("task_nudge", kAnn, std::nullopt)), comment(kAnn, daysAgo(1), kTask1)}, Tab::all, {},
         {u"h:Today"_s, u"row"_s, u"h:Yesterday"_s, u"row"_s}},
        {"out of order input repeats titles",
         {comment(kAnn, daysAgo(0), kTask1), comment(kAnn, daysAgo(1), kTask1), comment(kAnn, daysAgo(0), kTask1)}, Tab::all, {},
         {u"h:Today"_s, u"row"_s, u"h:Yesterday"_s, u"row"_s, u"h:Today"_s, u"row"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shape(build(c.items, c.tab, kNow, c.expanded, kZone)), c.shape);
    }

    const QList<Item> items{comment(kAnn, daysAgo(0, 14), kTask1, false), comment(kAnn, daysAgo(0, 13), kTask2),
                            item(note("task_completed", kAnn, daysAgo(0, 12), {}, "Ann completed: Wrap")),
                            item(note("task_changed", kAnn, daysAgo(0, 11), {}, "Ann changed priority"))};
    const QList<Entry> entries = build(items, Tab::all, kNow, {burstKey}, kZone);
    ASSERT_EQ(entries.size(), 6);
    const Burst& burst = *entries[1].asBurst();
    EXPECT_EQ(burst.key, burstKey);
    EXPECT_EQ(burst.actorId, kAnn);
    EXPECT_EQ(burst.tasks, 4);  // two task ids, one title from the title pattern, one without any: ""
    EXPECT_EQ(burst.summary, (BurstSummary{.comments = 2, .priorities = 1, .completed = 1}));
    EXPECT_TRUE(burst.unread);
    EXPECT_TRUE(burst.isOpen);

    // Identities: headers "h:", bursts "b:", rows their bare upper-case id.
    EXPECT_EQ(entries[0].id(), u"h:Today"_s);
    EXPECT_EQ(entries[1].id(), burstKey);
    EXPECT_EQ(entries[2].id(), uuidUpper(items[0].notification.id));
    EXPECT_TRUE(entries == build(items, Tab::all, kNow, {burstKey}, kZone));
    EXPECT_EQ(qHash(entries[1]), qHash(build(items, Tab::all, kNow, {burstKey}, kZone)[1]));
}
