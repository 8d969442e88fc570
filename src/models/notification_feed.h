#pragma once
// The notification bell's feed: tabs, kinds, parsed rows, bursts and entries, the short texts
// rows show, and the builder that lays notifications out in day sections. Pure values and
// functions: the current moment and the calendar's time zone are always passed in.
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimeZone>
#include <QUuid>

#include <map>
#include <optional>
#include <variant>

#include "foundation/enum_table.h"
#include "models/app_notification.h"

namespace velmora::NotificationFeed {

enum class Tab { all, you, comments, changes, updates };
enum class Category { you, comments, changes, updates };
enum class Kind { mention, review, meeting, assigned, nudge, invite, broken, comment, deadline, priority, status, completed, news };

Category category(Kind kind);

struct TaskPlan {
    QString status;  // the task's status raw text
    std::optional<QDateTime> deadline;
    std::optional<QDateTime> next;  // start of the earliest booked block that had not ended
    std::optional<QUuid> workspaceId;

    friend bool operator==(const TaskPlan&, const TaskPlan&) = default;
};
size_t qHash(const TaskPlan& value, size_t seed = 0);

struct Item {
    AppNotification notification;
    Kind kind = Kind::news;
    std::optional<QString> task;
    std::optional<QString> quote;
    std::optional<QString> from;
    std::optional<QString> to;
    std::optional<QString> note;
    std::optional<QString> verb;
    std::optional<QList<QUuid>> echoes;  // every notification folded into this row, in input order

    const QUuid& id() const { return notification.id; }
    friend bool operator==(const Item&, const Item&) = default;

    bool needsPlan(const std::optional<TaskPlan>& plan) const;
    std::optional<QString> planLine(const std::optional<TaskPlan>& plan, const QDateTime& now, const QTimeZone& zone) const;
    std::optional<QString> actionLabel(const std::optional<TaskPlan>& plan) const;
};
size_t qHash(const Item& value, size_t seed = 0);

struct BurstSummary {
    qint64 comments = 0;
    qint64 deadlines = 0;
    qint64 priorities = 0;
    qint64 statuses = 0;
    qint64 completed = 0;

    struct Phrase {
        QString text;
        Category category;
        friend bool operator==(const Phrase&, const Phrase&) = default;
    };

    static BurstSummary from(const QList<Item>& items);
    QList<Phrase> phrases() const;
    friend bool operator==(const BurstSummary&, const BurstSummary&) = default;
};
size_t qHash(const BurstSummary& value, size_t seed = 0);

struct Burst {
    QString key;  // "b:<section title>:<ACTOR>"
    QUuid actorId;
    QList<Item> items;
    qint64 tasks = 0;
    BurstSummary summary;
    bool unread = false;
    bool isOpen = false;

    friend bool operator==(const Burst&, const Burst&) = default;
};
size_t qHash(const Burst& value, size_t seed = 0);

struct Entry {
    struct Header {
        QString title;
        friend bool operator==(const Header&, const Header&) = default;
    };
    struct Row {
        Item item;
        bool nested = false;
        friend bool operator==(const Row&, const Row&) = default;
    };
    std::variant<Header, Row, Burst> value;

    static Entry header(QString title) { return {Header{std::move(title)}}; }
    static Entry row(Item item, bool nested) { return {Row{std::move(item), nested}}; }
    static Entry burst(Burst burst) { return {std::move(burst)}; }

    const Header* asHeader() const { return std::get_if<Header>(&value); }
    const Row* asRow() const { return std::get_if<Row>(&value); }
    const Burst* asBurst() const { return std::get_if<Burst>(&value); }

    // "h:<title>", the row's notification id in upper case, or the burst's key.
    QString id() const;
    friend bool operator==(const Entry&, const Entry&) = default;
};
size_t qHash(const Entry& value, size_t seed = 0);

using UnreadCounts = std::map<Tab, qint64>;

// ---- texts ------------------------------------------------------------------------------
QString timeLabel(const QDateTime& date, const QDateTime& now, const QTimeZone& zone);
QString whenText(const QDateTime& date, const QDateTime& now, const QTimeZone& zone);
QString shortDate(const QDateTime& date, const QTimeZone& zone);
QString dayTitle(const QDateTime& date, const QDateTime& now, const QTimeZone& zone);

// ---- builder ----------------------------------------------------------------------------
Kind kindOf(const AppNotification& notification);
Item makeItem(const AppNotification& notification, const std::optional<QString>& actorName);
QList<Item> foldEchoes(const QList<Item>& items);
UnreadCounts unreadCounts(const QList<Item>& items);
qint64 countUnread(const QList<AppNotification>& notifications);
QList<Entry> build(const QList<Item>& items, Tab tab, const QDateTime& now, const QSet<QString>& expandedKeys, const QTimeZone& zone);

}  // namespace velmora::NotificationFeed

namespace velmora {
template <>
struct EnumTable<NotificationFeed::Tab> {
    using T = NotificationFeed::Tab;
    static constexpr std::array values{EnumCase{T::all, "all"}, EnumCase{T::you, "you"}, EnumCase{T::comments, "comments"},
                                       EnumCase{T::changes, "changes"}, EnumCase{T::updates, "updates"}};
};
template <>
struct EnumTable<NotificationFeed::Category> {
    using T = NotificationFeed::Category;
    static constexpr std::array values{EnumCase{T::you, "you"}, EnumCase{T::comments, "comments"}, EnumCase{T::changes, "changes"},
                                       EnumCase{T::updates, "updates"}};
};
template <>
struct EnumTable<NotificationFeed::Kind> {
    using T = NotificationFeed::Kind;
    static constexpr std::array values{
        EnumCase{T::mention, "mention"},   EnumCase{T::review, "review"},     EnumCase{T::meeting, "meeting"},
        EnumCase{T::assigned, "assigned"}, EnumCase{T::nudge, "nudge"},       EnumCase{T::invite, "invite"},
        EnumCase{T::broken, "broken"},     EnumCase{T::comment, "comment"},   EnumCase{T::deadline, "deadline"},
        EnumCase{T::priority, "priority"}, EnumCase{T::status, "status"},     EnumCase{T::completed, "completed"},
        EnumCase{T::news, "news"}};
};
}  // namespace velmora
