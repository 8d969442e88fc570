#include "models/notification_feed.h"

#include <QHash>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include "foundation/backend_date.h"
#include "foundation/hashing.h"
#include "foundation/uuid_text.h"
#include "models/blank_text.h"

namespace velmora::NotificationFeed {

using namespace Qt::StringLiterals;

Category category(Kind kind) {
    switch (kind) {
    case Kind::mention:
    case Kind::review:
    case Kind::meeting:
    case Kind::assigned:
    case Kind::nudge:
    case Kind::invite:
    case Kind::broken: return Category::you;
    case Kind::comment: return Category::comments;
    case Kind::deadline:
    case Kind::priority:
    case Kind::status:
    case Kind::completed: return Category::changes;
    case Kind::news: return Category::updates;
    }
    return Category::updates;
}

// ---- calendar texts ---------------------------------------------------------------------

namespace {
constexpr std::array<QLatin1StringView, 7> weekdayNames{"Sunday"_L1,   "Monday"_L1, "Tuesday"_L1, "Wednesday"_L1,
                                                        "Thursday"_L1, "Friday"_L1, "Saturday"_L1};
constexpr std::array<QLatin1StringView, 12> monthNames{"Jan"_L1, "Feb"_L1, "Mar"_L1, "Apr"_L1, "May"_L1, "Jun"_L1,
                                                       "Jul"_L1, "Aug"_L1, "Sep"_L1, "Oct"_L1, "Nov"_L1, "Dec"_L1};

QDateTime inZone(const QDateTime& date, const QTimeZone& zone) { return date.toTimeZone(zone); }

// Whole days from the start of a's day to the start of b's day in the zone.
qint64 daysBetween(const QDateTime& a, const QDateTime& b, const QTimeZone& zone) {
    return inZone(a, zone).date().daysTo(inZone(b, zone).date());
}

QString weekdayName(const QDateTime& date, const QTimeZone& zone) {
    return weekdayNames[std::size_t(inZone(date, zone).date().dayOfWeek() % 7)];
}
QString weekdayAbbreviation(const QDateTime& date, const QTimeZone& zone) { return weekdayName(date, zone).left(3); }

QString monthDay(const QDateTime& date, const QTimeZone& zone) {
    const QDate day = inZone(date, zone).date();
    return monthNames[std::size_t(day.month() - 1)] + u' ' + QString::number(day.day());
}

QString timeOfDay(const QDateTime& date, const QTimeZone& zone) {
    const QTime time = inZone(date, zone).time();
    return QString::asprintf("%d:%02d", time.hour(), time.minute());
}
}  // namespace

QString timeLabel(const QDateTime& date, const QDateTime& now, const QTimeZone& zone) {
    const qint64 d = daysBetween(date, now, zone);
    if (d <= 0) return timeOfDay(date, zone);
    if (d <= 6) return weekdayAbbreviation(date, zone);
    return monthDay(date, zone);
}

QString whenText(const QDateTime& date, const QDateTime& now, const QTimeZone& zone) {
    const qint64 d = daysBetween(now, date, zone);
    if (d == 0) return u"today at "_s + timeOfDay(date, zone);
    if (d == 1) return u"tomorrow at "_s + timeOfDay(date, zone);
    if (d >= 2 && d <= 6) return weekdayAbbreviation(date, zone) + u" at "_s + timeOfDay(date, zone);
    return monthDay(date, zone) + u" at "_s + timeOfDay(date, zone);
}

QString shortDate(const QDateTime& date, const QTimeZone& zone) {
    return weekdayAbbreviation(date, zone) + u", "_s + monthDay(date, zone);
}

QString dayTitle(const QDateTime& date, const QDateTime& now, const QTimeZone& zone) {
    const qint64 d = daysBetween(date, now, zone);
    if (d <= 0) return u"Today"_s;
    if (d == 1) return u"Yesterday"_s;
    if (d <= 6) return weekdayName(date, zone);
    return u"Earlier"_s;
}

// ---- items ------------------------------------------------------------------------------

bool Item::needsPlan(const std::optional<TaskPlan>& plan) const {
    return kind == Kind::assigned && plan && plan->status == "todo"_L1 && !plan->next;
}

std::optional<QString> Item::planLine(const std::optional<TaskPlan>& plan, const QDateTime& now, const QTimeZone& zone) const {
    if (kind != Kind::assigned || !plan || plan->status == "done"_L1) return std::nullopt;
    if (plan->next) return u"On your calendar "_s + whenText(*plan->next, now, zone) + u'.';
    if (plan->status == "todo"_L1) {
        if (!plan->deadline) return u"Not on your calendar yet."_s;
        return u"Due "_s + shortDate(*plan->deadline, zone) + u". Not on your calendar yet."_s;
    }
    return std::nullopt;
}

std::optional<QString> Item::actionLabel(const std::optional<TaskPlan>& plan) const {
    if (needsPlan(plan)) return u"Plan it"_s;
    switch (kind) {
    case Kind::mention: return u"Reply"_s;
    case Kind::review: return u"Review"_s;
    case Kind::meeting: return u"Review tasks"_s;
    case Kind::assigned:
    case Kind::nudge: return u"Open task"_s;
    case Kind::broken: return u"Fix it"_s;
    default: return std::nullopt;
    }
}

BurstSummary BurstSummary::from(const QList<Item>& items) {
    BurstSummary s;
    for (const Item& item : items) {
        switch (item.kind) {
        case Kind::comment: ++s.comments; break;
        case Kind::deadline: ++s.deadlines; break;
        case Kind::priority: ++s.priorities; break;
        case Kind::status: ++s.statuses; break;
        case Kind::completed: ++s.completed; break;
        default: break;
        }
    }
    return s;
}

QList<BurstSummary::Phrase> BurstSummary::phrases() const {
    QList<Phrase> out;
    auto add = [&](qint64 n, QLatin1StringView one, QLatin1StringView many, Category c) {
        if (n != 0) out.append({QString::number(n) + u' ' + (n == 1 ? one : many), c});
    };
    add(comments, "comment"_L1, "comments"_L1, Category::comments);
    add(deadlines, "deadline moved"_L1, "deadlines moved"_L1, Category::changes);
    add(priorities, "priority"_L1, "priorities"_L1, Category::changes);
    add(statuses, "status"_L1, "statuses"_L1, Category::changes);
    add(completed, "completed"_L1, "completed"_L1, Category::changes);
    return out;
}

QString Entry::id() const {
    if (const Header* h = asHeader()) return u"h:"_s + h->title;
    if (const Row* r = asRow()) return uuidUpper(r->item.notification.id);
    return asBurst()->key;
}

size_t qHash(const TaskPlan& p, size_t seed) { return Hasher(seed).add(p.status).add(p.deadline).add(p.next).add(p.workspaceId).result(); }

size_t qHash(const Item& i, size_t seed) {
    return Hasher(seed)
        .add(i.notification)
        .add(i.kind)
        .add(i.task)
        .add(i.quote)
        .add(i.from)
        .add(i.to)
        .add(i.note)
        .add(i.verb)
        .add(i.echoes)
        .result();
}

size_t qHash(const BurstSummary& s, size_t seed) {
    return Hasher(seed).add(s.comments).add(s.deadlines).add(s.priorities).add(s.statuses).add(s.completed).result();
}

size_t qHash(const Burst& b, size_t seed) {
    return Hasher(seed).add(b.key).add(b.actorId).add(b.items).add(b.tasks).add(b.summary).add(b.unread).add(b.isOpen).result();
}

size_t qHash(const Entry& e, size_t seed) {
    Hasher h(seed);
    h.addWord(e.value.index());
    if (const auto* header = e.asHeader()) h.add(header->title);
    else if (const auto* row = e.asRow()) h.add(row->item).add(row->nested);
    else h.add(*e.asBurst());
    return h.result();
}

// ---- builder ----------------------------------------------------------------------------

Kind kindOf(const AppNotification& n) {
    const QString& type = n.type;
    if (type == "task_mention"_L1) return Kind::mention;
    if (type == "task_review"_L1) return Kind::review;
    if (type == "meeting_review"_L1) return Kind::meeting;
    if (type == "task_assigned"_L1 || type == "schedule_assigned"_L1) return Kind::assigned;
    if (type == "task_nudge"_L1) return Kind::nudge;
    if (type == "invitation_request"_L1 || type == "slot_invite"_L1 || type == "booking_host_added"_L1) return Kind::invite;
    if (type == "connection_broken"_L1 || type == "booking_calendar_unreadable"_L1 || type == "meeting_bot_missed"_L1)
        return Kind::broken;
    if (type == "task_comment"_L1) return Kind::comment;
    if (type == "task_completed"_L1) return Kind::completed;
    if (type == "task_changed"_L1)
        return n.title.contains("priority"_L1, Qt::CaseInsensitive) ? Kind::priority : Kind::deadline;
    if (type == "task_status_changed"_L1)
        return n.title.contains("commented on"_L1, Qt::CaseInsensitive) ? Kind::comment : Kind::status;
    return Kind::news;
}

namespace {
// White space in the patterns means Unicode white space (a no-break space in a title included),
// and every Unicode line break ends a line ("(*ANY)"): "." never crosses a carriage return, a
// form feed or a line separator any more than a line feed, and "$" may stand before a final one.
constexpr auto kPatternOptions = QRegularExpression::UseUnicodePropertiesOption;

const QRegularExpression& quotedTitlePattern() {
    static const QRegularExpression pattern(
        uR"re((*ANY)^"(.+?)"(?=:\s|\s(?:is now|is in review|needs|left|was merged)|$)(?::\s*)?\s*([\s\S]*)$)re"_s, kPatternOptions);
    if (!pattern.isValid()) qFatal("notification pattern does not compile");
    return pattern;
}
const QRegularExpression& statusChangePattern() {
    static const QRegularExpression pattern(uR"re((*ANY)^is now (.+?) \(was (.+)\)\s*$)re"_s, kPatternOptions);
    if (!pattern.isValid()) qFatal("notification pattern does not compile");
    return pattern;
}
const QRegularExpression& titleTaskPattern() {
    static const QRegularExpression pattern(uR"re((*ANY)(?:completed|commented on|for review): (.+)$)re"_s, kPatternOptions);
    if (!pattern.isValid()) qFatal("notification pattern does not compile");
    return pattern;
}

// The capture groups of the first match, a group that took no part giving empty text.
std::optional<QStringList> firstMatch(const QRegularExpression& pattern, const QString& text) {
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) return std::nullopt;
    QStringList groups;
    for (int i = 1; i <= pattern.captureCount(); ++i) groups.append(match.captured(i));
    return groups;
}

QString capitaliseFirst(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype firstEnd = finder.toNextBoundary();
    if (firstEnd <= 0) firstEnd = text.size();
    return text.left(firstEnd).toUpper() + text.mid(firstEnd);
}
}  // namespace

Item makeItem(const AppNotification& n, const std::optional<QString>& actorName) {
    Item item;
    item.notification = n;
    item.kind = kindOf(n);

    const QString body = n.body.value_or(QString()).trimmed();
    QString rest;
    const auto quoted = firstMatch(quotedTitlePattern(), body);
    if (quoted) {
        item.task = quoted->at(0);
        rest = quoted->at(1).trimmed();
    } else {
        if (const auto titled = firstMatch(titleTaskPattern(), n.title)) item.task = titled->at(0).trimmed();
        rest = body;
    }

    switch (item.kind) {
    case Kind::mention:
    case Kind::comment:
        if (!rest.isEmpty()) item.quote = rest;
        break;
    case Kind::deadline:
    case Kind::priority:
    case Kind::status:
        if (const auto change = firstMatch(statusChangePattern(), rest)) {
            item.to = change->at(0);
            item.from = change->at(1);
        } else if (!rest.isEmpty()) {
            item.note = rest;
        }
        break;
    case Kind::assigned:
        if (!quoted && !body.isEmpty()) {
            item.task = body;
            break;
        }
        if (!rest.isEmpty()) item.note = rest;
        break;
    default:
        if (!rest.isEmpty()) item.note = rest;
        break;
    }

    if (actorName) {
        const QString name = trimBlanks(*actorName);
        if (!name.isEmpty() && n.title.startsWith(name + u' ')) {
            QString verb = n.title.mid(name.size() + 1);
            if (item.task) {
                const QString suffix = u": "_s + *item.task;
                if (verb.endsWith(suffix)) verb.chop(suffix.size());
            }
            item.verb = verb;
        }
    }

    if (item.note && !item.note->isEmpty()) item.note = capitaliseFirst(*item.note);
    return item;
}

namespace {
qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

QString foldKey(const Item& item) {
    const AppNotification& n = item.notification;
    const QString task = n.taskId ? uuidLower(*n.taskId) : item.task.value_or(QString());
    const QString actor = n.actorId ? uuidUpper(*n.actorId) : QString();
    const qint64 minute = floorDiv(n.createdAt.value_or(distantPast()).toMSecsSinceEpoch(), 60'000);
    return task + u'|' + actor + u'|' + item.quote.value_or(QString()) + u'|' + QString::number(minute);
}
}  // namespace

QList<Item> foldEchoes(const QList<Item>& items) {
    QList<Item> out;
    out.reserve(items.size());
    QHash<QString, qsizetype> positions;
    for (const Item& item : items) {
        if (item.kind != Kind::mention && item.kind != Kind::comment) {
            out.append(item);
            continue;
        }
        const QString key = foldKey(item);
        const auto found = positions.constFind(key);
        if (found == positions.constEnd()) {
            positions.insert(key, out.size());
            out.append(item);
            continue;
        }
        const Item& earlier = out.at(*found);
        // The mention is the more useful row to keep: it offers a reply.
        Item merged = (earlier.kind == Kind::comment && item.kind == Kind::mention) ? item : earlier;
        if (earlier.notification.isUnread() || item.notification.isUnread()) merged.notification.readAt.reset();
        QList<QUuid> echoes = earlier.echoes.value_or(QList<QUuid>{earlier.notification.id});
        echoes.append(item.notification.id);
        merged.echoes = std::move(echoes);
        out[*found] = std::move(merged);
    }
    return out;
}

namespace {
// The tab that shows a category: the one with the same raw value.
Tab tabFor(Category c) {
    switch (c) {
    case Category::you: return Tab::you;
    case Category::comments: return Tab::comments;
    case Category::changes: return Tab::changes;
    case Category::updates: return Tab::updates;
    }
    return Tab::updates;
}
}  // namespace

UnreadCounts unreadCounts(const QList<Item>& items) {
    UnreadCounts counts{{Tab::all, 0}, {Tab::you, 0}, {Tab::comments, 0}, {Tab::changes, 0}, {Tab::updates, 0}};
    for (const Item& item : items) {
        if (!item.notification.isUnread()) continue;
        ++counts[Tab::all];
        ++counts[tabFor(category(item.kind))];
    }
    return counts;
}

qint64 countUnread(const QList<AppNotification>& notifications) {
    QList<Item> items;
    items.reserve(notifications.size());
    for (const AppNotification& n : notifications) items.append(makeItem(n, std::nullopt));
    return unreadCounts(foldEchoes(items))[Tab::all];
}

namespace {
bool isBurstKind(Kind kind) {
    return kind == Kind::comment || kind == Kind::deadline || kind == Kind::priority || kind == Kind::status || kind == Kind::completed;
}

QString taskIdentity(const Item& item) {
    return item.notification.taskId ? uuidUpper(*item.notification.taskId) : item.task.value_or(QString());
}

struct Section {
    QString title;
    QList<const Item*> items;
};

void appendSection(QList<Entry>& out, const Section& section, bool withBursts, const QSet<QString>& expandedKeys) {
    out.append(Entry::header(section.title));
    QHash<QUuid, QList<const Item*>> groups;
    if (withBursts) {
        for (const Item* item : section.items)
            if (item->notification.actorId && isBurstKind(item->kind)) groups[*item->notification.actorId].append(item);
    }
    auto hasBurst = [&](const QUuid& actor) {
        const auto it = groups.constFind(actor);
        return it != groups.constEnd() && it->size() >= 3;
    };
    QSet<QUuid> emitted;
    for (const Item* item : section.items) {
        const auto& actor = item->notification.actorId;
        // A person's other rows (a mention, a review request) keep their own place: the burst
        // only gathers the burst kinds.
        if (!actor || !hasBurst(*actor) || !isBurstKind(item->kind)) {
            out.append(Entry::row(*item, false));
            continue;
        }
        if (emitted.contains(*actor)) continue;
        emitted.insert(*actor);

        Burst burst;
        burst.key = u"b:"_s + section.title + u':' + uuidUpper(*actor);
        burst.actorId = *actor;
        QSet<QString> tasks;
        for (const Item* member : groups.value(*actor)) {
            burst.items.append(*member);
            tasks.insert(taskIdentity(*member));
            if (member->notification.isUnread()) burst.unread = true;
        }
        burst.tasks = tasks.size();
        burst.summary = BurstSummary::from(burst.items);
        burst.isOpen = expandedKeys.contains(burst.key);
        const QList<Item> nested = burst.isOpen ? burst.items : QList<Item>{};
        out.append(Entry::burst(std::move(burst)));
        for (const Item& member : nested) out.append(Entry::row(member, true));
    }
}
}  // namespace

QList<Entry> build(const QList<Item>& items, Tab tab, const QDateTime& now, const QSet<QString>& expandedKeys, const QTimeZone& zone) {
    QList<Section> sections;
    for (const Item& item : items) {
        if (tab != Tab::all && tabFor(category(item.kind)) != tab) continue;
        const QString title = dayTitle(item.notification.createdAt.value_or(now), now, zone);
        if (sections.isEmpty() || sections.last().title != title) sections.append(Section{title, {}});
        sections.last().items.append(&item);
    }
    QList<Entry> out;
    for (const Section& section : sections) appendSection(out, section, tab == Tab::all, expandedKeys);
    return out;
}

}  // namespace velmora::NotificationFeed
