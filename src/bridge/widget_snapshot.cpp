#include "bridge/widget_snapshot.h"

#include "foundation/calendar.h"
#include "foundation/clock.h"
#include "foundation/internet_date.h"
#include "foundation/uuid_source.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

QDateTime date(const JsonIn& in, QLatin1StringView key) { return in.required<InternetDate>(key).instant; }

// An absolute address, or the document is unreadable.
std::optional<QUrl> address(const JsonIn& in, QLatin1StringView key) {
    const std::optional<QString> text = in.optional<QString>(key);
    if (!text) return std::nullopt;
    const QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative()) in.fail(key, u"Invalid URL string."_s);
    return url;
}

}  // namespace

bool WidgetSnapshot::Block::contains(const QDateTime& at) const { return start <= at && at < end; }

WidgetSnapshot::Block WidgetSnapshot::Block::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .taskId = in.required<QUuid>("taskId"_L1),
        .title = in.required<QString>("title"_L1),
        .start = date(in, "start"_L1),
        .end = date(in, "end"_L1),
        .isDone = in.required<bool>("isDone"_L1),
        .priority = in.required<QString>("priority"_L1),
    };
}

void WidgetSnapshot::Block::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("taskId"_L1, taskId);
    out.write("title"_L1, title);
    out.write("start"_L1, InternetDate{start});
    out.write("end"_L1, InternetDate{end});
    out.write("isDone"_L1, isDone);
    out.write("priority"_L1, priority);
}

bool WidgetSnapshot::Item::isOverdue(const QDateTime& now) const { return !isDone && deadline && *deadline < now; }
bool WidgetSnapshot::Item::isOverdue() const { return isOverdue(Clock::system().now()); }

WidgetSnapshot::Item WidgetSnapshot::Item::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .title = in.required<QString>("title"_L1),
        .priority = in.required<QString>("priority"_L1),
        .isDone = in.required<bool>("isDone"_L1),
        .deadline = instantOf(in.optional<InternetDate>("deadline"_L1)),
        .projectName = in.optional<QString>("projectName"_L1),
    };
}

void WidgetSnapshot::Item::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("title"_L1, title);
    out.write("priority"_L1, priority);
    out.write("isDone"_L1, isDone);
    out.writeIfPresent("deadline"_L1, internetDate(deadline));
    out.writeIfPresent("projectName"_L1, projectName);
}

std::optional<QUrl> WidgetSnapshot::Call::webJoinUrl() const {
    if (!joinUrl) return std::nullopt;
    const QString scheme = joinUrl->scheme().toLower();
    if (scheme != u"http"_s && scheme != u"https"_s) return std::nullopt;
    return joinUrl;
}

WidgetSnapshot::Call WidgetSnapshot::Call::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QString>("id"_L1),
        .title = in.required<QString>("title"_L1),
        .start = date(in, "start"_L1),
        .joinUrl = address(in, "joinUrl"_L1),
    };
}

void WidgetSnapshot::Call::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("title"_L1, title);
    out.write("start"_L1, InternetDate{start});
    if (joinUrl) out.write("joinUrl"_L1, joinUrl->toString(QUrl::FullyEncoded));
}

WidgetSnapshot::Focus WidgetSnapshot::Focus::fromJson(const JsonIn& in) {
    return {.taskTitle = in.required<QString>("taskTitle"_L1),
            .endsAt = date(in, "endsAt"_L1),
            .isPaused = in.required<bool>("isPaused"_L1)};
}

void WidgetSnapshot::Focus::toJson(JsonOut& out) const {
    out.write("taskTitle"_L1, taskTitle);
    out.write("endsAt"_L1, InternetDate{endsAt});
    out.write("isPaused"_L1, isPaused);
}

WidgetSnapshot::CaptureTarget WidgetSnapshot::CaptureTarget::fromJson(const JsonIn& in) {
    return {.workspaceId = in.required<QUuid>("workspaceId"_L1),
            .projectId = in.required<QUuid>("projectId"_L1),
            .projectName = in.required<QString>("projectName"_L1)};
}

void WidgetSnapshot::CaptureTarget::toJson(JsonOut& out) const {
    out.write("workspaceId"_L1, workspaceId);
    out.write("projectId"_L1, projectId);
    out.write("projectName"_L1, projectName);
}

WidgetSnapshot::WorkspaceRef WidgetSnapshot::WorkspaceRef::fromJson(const JsonIn& in) {
    return {.id = in.required<QUuid>("id"_L1), .name = in.required<QString>("name"_L1)};
}

void WidgetSnapshot::WorkspaceRef::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("name"_L1, name);
}

WidgetSnapshot WidgetSnapshot::signedOut(const QDateTime& at) {
    WidgetSnapshot snapshot;
    snapshot.generatedAt = at;
    return snapshot;
}

std::optional<WidgetSnapshot::Block> WidgetSnapshot::currentBlock(const QDateTime& at) const {
    for (const Block& block : blocks)
        if (block.contains(at)) return block;
    return std::nullopt;
}

std::optional<WidgetSnapshot::Block> WidgetSnapshot::nextBlock(const QDateTime& at) const {
    const Block* best = nullptr;
    for (const Block& block : blocks) {
        if (block.start <= at) continue;
        if (!best || block.start < best->start) best = &block;
    }
    return best ? std::optional<Block>(*best) : std::nullopt;
}

std::optional<WidgetSnapshot::Item> WidgetSnapshot::firstOpenItem() const {
    for (const Item& item : items)
        if (!item.isDone) return item;
    return std::nullopt;
}

QList<WidgetSnapshot::Item> WidgetSnapshot::waitingItems() const {
    QSet<QUuid> booked;
    for (const Block& block : blocks) booked.insert(block.taskId);
    QList<Item> waiting;
    for (const Item& item : items)
        if (!item.isDone && !booked.contains(item.id)) waiting.append(item);
    return waiting;
}

bool WidgetSnapshot::isStale(const QDateTime& now) const { return generatedAt.msecsTo(now) > 1800 * 1000; }
bool WidgetSnapshot::isStale() const { return isStale(Clock::system().now()); }

WidgetSnapshot WidgetSnapshot::placeholder() {
    const QDateTime now = Clock::system().now();
    const Calendar calendar = Calendar::current();
    // The start of the next hour, or now when the minute is already 0.
    const QTime time = calendar.timeOf(now);
    QDateTime anchor = now;
    if (time.minute() != 0) {
        const std::optional<QDateTime> hourStart = calendar.bySettingTime(time.hour(), 0, 0, now);
        const std::optional<QDateTime> next = hourStart ? calendar.adding(1, CalendarUnit::hour, *hourStart) : std::nullopt;
        anchor = next.value_or(now);
    }
    UuidSource& ids = UuidSource::system();
    WidgetSnapshot sample;
    sample.generatedAt = now;
    sample.isSignedIn = true;
    sample.workspaceName = u"Acme"_s;
    sample.blocks = {
        {ids.next(), ids.next(), u"Design the pricing page"_s, anchor.addSecs(-900), anchor.addSecs(2700), false, u"high"_s},
        {ids.next(), ids.next(), u"Review the onboarding copy"_s, anchor.addSecs(3600), anchor.addSecs(7200), false, u"medium"_s},
    };
    sample.items = {
        {ids.next(), u"Send the invoice"_s, u"high"_s, false, std::nullopt, std::nullopt},
        {ids.next(), u"Reply to the client"_s, u"medium"_s, false, std::nullopt, std::nullopt},
        {ids.next(), u"Book the venue"_s, u"low"_s, true, std::nullopt, std::nullopt},
    };
    sample.nextCall = Call{u"sample"_s, u"Standup"_s, anchor.addSecs(3600), std::nullopt};
    sample.unscheduledCount = 4;
    sample.inboxCount = 2;
    sample.doneToday = 3;
    sample.plannedToday = 7;
    return sample;
}

WidgetSnapshot WidgetSnapshot::fromJson(const JsonIn& in) {
    return {
        .generatedAt = date(in, "generatedAt"_L1),
        .isSignedIn = in.required<bool>("isSignedIn"_L1),
        .workspaceName = in.optional<QString>("workspaceName"_L1),
        .blocks = in.required<QList<Block>>("blocks"_L1),
        .items = in.required<QList<Item>>("items"_L1),
        .nextCall = in.optional<Call>("nextCall"_L1),
        .focus = in.optional<Focus>("focus"_L1),
        .unscheduledCount = in.required<qint64>("unscheduledCount"_L1),
        .inboxCount = in.required<qint64>("inboxCount"_L1),
        .doneToday = in.required<qint64>("doneToday"_L1),
        .plannedToday = in.required<qint64>("plannedToday"_L1),
        .capture = in.optional<CaptureTarget>("capture"_L1),
        .workspaces = in.required<QList<WorkspaceRef>>("workspaces"_L1),
    };
}

void WidgetSnapshot::toJson(JsonOut& out) const {
    out.write("generatedAt"_L1, InternetDate{generatedAt});
    out.write("isSignedIn"_L1, isSignedIn);
    out.writeIfPresent("workspaceName"_L1, workspaceName);
    out.write("blocks"_L1, blocks);
    out.write("items"_L1, items);
    out.writeIfPresent("nextCall"_L1, nextCall);
    out.writeIfPresent("focus"_L1, focus);
    out.write("unscheduledCount"_L1, unscheduledCount);
    out.write("inboxCount"_L1, inboxCount);
    out.write("doneToday"_L1, doneToday);
    out.write("plannedToday"_L1, plannedToday);
    out.writeIfPresent("capture"_L1, capture);
    out.write("workspaces"_L1, workspaces);
}

}  // namespace velmora
