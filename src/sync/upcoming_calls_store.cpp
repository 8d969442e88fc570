#include "sync/upcoming_calls_store.h"

#include <QHash>

#include <algorithm>

#include "foundation/clock.h"
#include "foundation/enum_table.h"
#include "foundation/user_defaults.h"
#include "foundation/uuid_text.h"
#include "models/connected_events.h"
#include "platform/system_events.h"
#include "repositories/calendar_repository.h"
#include "repositories/integrations_repository.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

const QString kEnabled = u"callFlyby.enabled"_s;
const QString kLead = u"callFlyby.leadSeconds"_s;
const QString kFlown = u"callFlyby.flown"_s;

// The meeting hosts that name the provider; any other host is a custom link.
const QString kMeetHost = u"meet.google.com"_s;
const QStringList kZoomDomains{u"zoom.us"_s, u"zoom.com"_s};

QString minuteBucket(const QDateTime& start) { return QString::number(start.toSecsSinceEpoch() / 60); }

// The record of announced calls; anything that is not text to numbers reads as empty.
QHash<QString, double> readFlown(const UserDefaults& defaults) {
    const std::optional<QVariantMap> stored = defaults.dictionary(kFlown);
    QHash<QString, double> flown;
    if (!stored) return flown;
    for (auto it = stored->cbegin(); it != stored->cend(); ++it) {
        const int type = it.value().typeId();
        if (type != QMetaType::Double && type != QMetaType::Int && type != QMetaType::LongLong && type != QMetaType::UInt &&
            type != QMetaType::ULongLong)
            return {};
        flown.insert(it.key(), it.value().toDouble());
    }
    return flown;
}

}  // namespace

UpcomingCallsStore::Call UpcomingCallsStore::Call::fromJson(const JsonIn& in) {
    std::optional<QUrl> url;
    if (const auto text = in.optional<QString>("joinUrl"_L1)) url = QUrl(*text);
    return {
        .id = in.required<QString>("id"_L1),
        .title = in.required<QString>("title"_L1),
        .startTime = in.required<QDateTime>("startTime"_L1),
        .joinUrl = url,
        .provider = in.optional<MeetingProvider>("provider"_L1),
        .accountEmail = in.optional<QString>("accountEmail"_L1),
    };
}

void UpcomingCallsStore::Call::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("title"_L1, title);
    out.write("startTime"_L1, startTime);
    if (joinUrl) out.write("joinUrl"_L1, joinUrl->toString(QUrl::FullyEncoded));
    out.writeIfPresent("provider"_L1, provider);
    out.writeIfPresent("accountEmail"_L1, accountEmail);
}

UpcomingCallsStore::UpcomingCallsStore(std::shared_ptr<CalendarRepositoring> calendar,
                                       std::shared_ptr<IntegrationsRepositoring> integrations, UserDefaults& defaults,
                                       SystemEvents* wake, QObject* parent)
    : QObject(parent), calendar_(std::move(calendar)), integrations_(std::move(integrations)), defaults_(defaults), wake_(wake) {}

UpcomingCallsStore::~UpcomingCallsStore() {
    if (pump_) pump_->cancel();
}

void UpcomingCallsStore::registerDefaults(UserDefaults& defaults) {
    defaults.registerDefaults(
        {{kEnabled, true}, {kLead, 60.0}, {u"callFlyby.skin"_s, u"paper"_s}, {u"callFlyby.size"_s, u"huge"_s}});
}

std::optional<QUrl> UpcomingCallsStore::joinURL(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    const QString trimmed = text->trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty()) return std::nullopt;
    return url;
}

std::optional<MeetingProvider> UpcomingCallsStore::detectProvider(const std::optional<QString>& link) {
    const std::optional<QUrl> url = joinURL(link);
    if (!url || url->host().isEmpty()) return std::nullopt;
    const QString host = url->host().toLower();
    if (host.contains(kMeetHost)) return MeetingProvider::googleMeet;
    for (const QString& domain : kZoomDomains)
        if (host.contains(domain)) return MeetingProvider::zoom;
    return MeetingProvider::custom;
}

bool UpcomingCallsStore::prefers(const CalendarEvent& candidate, const CalendarEvent& stored, const std::optional<QUuid>& userId) {
    if (userId) {
        const bool candidateMine = candidate.userId == *userId;
        const bool storedMine = stored.userId == *userId;
        if (candidateMine && !storedMine) return true;
        if (storedMine && !candidateMine) return false;
    }
    return uuidUpper(candidate.id) < uuidUpper(stored.id);
}

QList<CalendarEvent> UpcomingCallsStore::dedupeEvents(const QList<CalendarEvent>& events, const std::optional<QUuid>& userId) {
    QHash<QString, CalendarEvent> byKey;
    QStringList order;
    for (const CalendarEvent& event : events) {
        QString key;
        if (event.googleEventId && !event.googleEventId->isEmpty()) {
            key = u"g:"_s + *event.googleEventId;
        } else if (const std::optional<QUrl> url = joinURL(event.meetingUrl)) {
            key = u"u:"_s + url->toString().toLower();
        } else {
            key = u"t:"_s + event.title.toLower();
        }
        key += u'@' + minuteBucket(event.startTime);
        const auto it = byKey.constFind(key);
        if (it == byKey.constEnd()) {
            byKey.insert(key, event);
            order.append(key);
        } else if (prefers(event, *it, userId)) {
            byKey.insert(key, event);
        }
    }
    QList<CalendarEvent> kept;
    for (const QString& key : std::as_const(order)) kept.append(byKey.value(key));
    return kept;
}

QList<UpcomingCallsStore::Call> UpcomingCallsStore::dedupeCalls(const QList<Call>& calls) {
    QSet<QString> seen;
    QList<Call> kept;
    for (const Call& call : calls) {
        const std::optional<QUrl> url = call.joinUrl ? joinURL(call.joinUrl->toString()) : std::nullopt;
        const QString key =
            (url ? u"u:"_s + url->toString().toLower() : u"t:"_s + call.title.toLower()) + u'@' + minuteBucket(call.startTime);
        if (seen.contains(key)) continue;
        seen.insert(key);
        kept.append(call);
    }
    return kept;
}

QList<UpcomingCallsStore::Call> UpcomingCallsStore::makeCalls(const QList<CalendarEvent>& own,
                                                              const QList<ConnectedCalendarEvent>& connected,
                                                              const std::optional<QUuid>& userId) {
    QList<CalendarEvent> eligible;
    for (const CalendarEvent& event : own) {
        // The emptiness test is on the raw link: one of only spaces is eligible, yet joins nothing.
        if (!event.isAllDay && (event.eventType == CalendarEventType::call || (event.meetingUrl && !event.meetingUrl->isEmpty())))
            eligible.append(event);
    }
    QList<Call> calls;
    for (const CalendarEvent& event : dedupeEvents(eligible, userId)) {
        calls.append({.id = uuidUpper(event.id),
                      .title = event.title,
                      .startTime = event.startTime,
                      .joinUrl = joinURL(event.meetingUrl),
                      .provider = event.meetingProvider ? event.meetingProvider : detectProvider(event.meetingUrl),
                      .accountEmail = std::nullopt});
    }
    for (const ConnectedCalendarEvent& event : ConnectedEvents::withoutOwnCopies(connected, eligible)) {
        if (event.isAllDay || event.didDecline) continue;
        const std::optional<QUrl> url = joinURL(event.meetingUrl);
        if (!url) continue;
        calls.append({.id = event.id,
                      .title = event.title,
                      .startTime = event.startTime,
                      .joinUrl = url,
                      .provider = detectProvider(event.meetingUrl),
                      .accountEmail = event.accountEmail});
    }
    QList<Call> kept = dedupeCalls(calls);
    std::stable_sort(kept.begin(), kept.end(), [](const Call& a, const Call& b) {
        if (a.startTime != b.startTime) return a.startTime < b.startTime;
        return a.id < b.id;
    });
    return kept;
}

QString UpcomingCallsStore::flownKey(const Call& call) { return call.id + u'@' + QString::number(call.startTime.toSecsSinceEpoch()); }

void UpcomingCallsStore::setUpcoming(const QList<Call>& calls) {
    if (upcoming_ == calls) return;
    upcoming_ = calls;
    emit upcomingChanged();
}

void UpcomingCallsStore::setLastRefresh(const std::optional<QDateTime>& at) {
    if (lastRefresh_ == at) return;
    lastRefresh_ = at;
    emit lastRefreshChanged();
}

bool UpcomingCallsStore::isEnabled() const { return defaults_.valueAs<bool>(kEnabled).value_or(true); }

void UpcomingCallsStore::setScope(std::optional<QUuid> userId, std::optional<QUuid> workspaceId) {
    if (userId == userId_ && workspaceId == workspaceId_) return;
    userId_ = userId;
    workspaceId_ = workspaceId;
    emit scopeChanged();
    setUpcoming({});
    setLastRefresh(std::nullopt);
    restartPump();
}

void UpcomingCallsStore::restartPump() {
    if (pump_) pump_->cancel();
    pump_.reset();
    if (!userId_ || !workspaceId_) return;
    installWakeObserver();
    CancellationToken token;
    pump_ = token;
    pumpLoop(QPointer<UpcomingCallsStore>(this), token);
}

void UpcomingCallsStore::installWakeObserver() {
    if (wakeObserved_ || !wake_) return;
    wakeObserved_ = true;
    connect(wake_, &SystemEvents::didWake, this, [this] {
        setLastRefresh(std::nullopt);
        tick(Clock::system().now());
    });
}

QCoro::Task<void> UpcomingCallsStore::pumpLoop(QPointer<UpcomingCallsStore> self, CancellationToken token) {
    for (;;) {
        if (token.isCancelled() || !self) co_return;
        co_await self->tick(Clock::system().now());
        co_await Clock::system().sleepUnlessCancelled(tickInterval, token);
    }
}

QCoro::Task<void> UpcomingCallsStore::tick(QDateTime now) {
    if (!isEnabled()) co_return;
    QPointer<UpcomingCallsStore> self(this);
    if (!lastRefresh_ || lastRefresh_->secsTo(now) >= refreshAgeSeconds) co_await refresh(now);
    if (self) self->fireDueCalls(now);
}

QCoro::Task<void> UpcomingCallsStore::refresh(QDateTime now) {
    if (!userId_) co_return;
    QPointer<UpcomingCallsStore> self(this);
    const std::optional<QUuid> user = userId_;
    setLastRefresh(now);  // before any fetch: a failure waits for the next mark
    const QDateTime from = now.addSecs(-lookBackSeconds);
    const QDateTime to = now.addSecs(lookAheadSeconds);
    QList<CalendarEvent> own;
    try {
        own = co_await calendar_->events(std::nullopt, std::nullopt, from, to);
    } catch (...) {
    }
    if (!self) co_return;
    QList<ConnectedCalendarEvent> connected;
    try {
        connected = co_await integrations_->fetchGoogleEvents(from, to);
    } catch (...) {
    }
    if (!self) co_return;
    self->setUpcoming(makeCalls(own, connected, user));
}

QList<UpcomingCallsStore::Call> UpcomingCallsStore::dueCalls(const QDateTime& now) const {
    QList<Call> due;
    for (const Call& call : upcoming_) {
        const double stored = defaults_.doubleValue(kLead);
        const double lead = stored > 0 ? stored : 60.0;
        const QDateTime opens = call.startTime.addMSecs(qint64(-lead * 1000));
        const QDateTime closes = call.startTime.addSecs(lookBackSeconds);
        if (now < opens || now > closes) continue;
        if (readFlown(defaults_).contains(flownKey(call))) continue;
        due.append(call);
    }
    return due;
}

void UpcomingCallsStore::fireDueCalls(const QDateTime& now) {
    if (!onDue_) return;
    QPointer<UpcomingCallsStore> self(this);
    for (const Call& call : dueCalls(now)) {
        if (!self) return;
        QHash<QString, double> flown = readFlown(defaults_);
        const double nowSeconds = now.toMSecsSinceEpoch() / 1000.0;
        flown.insert(flownKey(call), nowSeconds);
        QVariantMap kept;
        for (auto it = flown.cbegin(); it != flown.cend(); ++it)
            if (it.value() >= nowSeconds - flownKeptSeconds) kept.insert(it.key(), it.value());
        defaults_.setValue(kFlown, kept);
        if (onDue_) {
            const auto handler = onDue_;
            handler(call);
        }
    }
}

}  // namespace velmora
