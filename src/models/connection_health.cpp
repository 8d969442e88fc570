#include "models/connection_health.h"

#include <QStringList>

#include <algorithm>

#include "foundation/hashing.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {
// Upper-cases the first letter of every word and lower-cases the rest.
QString capitalisedWords(const QString& text) {
    QString out;
    out.reserve(text.size());
    bool wordStart = true;
    for (const QChar c : text) {
        if (c.isSpace()) {
            out += c;
            wordStart = true;
        } else {
            out += wordStart ? c.toUpper() : c.toLower();
            wordStart = false;
        }
    }
    return out;
}
}  // namespace

QString ConnectionHealth::providerName() const {
    static const QList<std::pair<QString, QString>> names{
        {u"google_calendar"_s, u"Google Calendar"_s}, {u"meeting_bot"_s, u"Notetaker"_s}, {u"zoom"_s, u"Zoom"_s},
        {u"gmail"_s, u"Gmail"_s},                     {u"notion"_s, u"Notion"_s},         {u"github"_s, u"GitHub"_s},
    };
    for (const auto& [key, name] : names)
        if (provider == key) return name;
    return capitalisedWords(QString(provider).replace(u'_', u' '));
}

QString ConnectionHealth::message() const {
    if (detail && !detail->isEmpty()) return *detail;
    if (reason == u"reconnect"_s) return providerName() + u" stopped working. Connect it again to pick up where it left off."_s;
    if (reason == u"ours"_s) return providerName() + u" is not working on our side. We know, and we are on it."_s;
    return providerName() + u" is not answering right now."_s;
}

const QSet<QString>& ConnectionHealth::notificationTypes() {
    static const QSet<QString> types{u"connection_broken"_s, u"meeting_bot_missed"_s, u"booking_calendar_unreadable"_s};
    return types;
}

QList<ConnectionHealth> ConnectionHealth::brokenSorted(const QList<ConnectionHealth>& rows) {
    QList<ConnectionHealth> broken;
    for (const auto& row : rows)
        if (row.state == u"broken"_s) broken.append(row);
    std::stable_sort(broken.begin(), broken.end(), [](const ConnectionHealth& a, const ConnectionHealth& b) {
        const bool aReconnect = a.reason == u"reconnect"_s;
        const bool bReconnect = b.reason == u"reconnect"_s;
        if (aReconnect != bReconnect) return aReconnect;
        // A row without a start counts as the distant future.
        if (!a.since) return false;
        if (!b.since) return true;
        return *a.since < *b.since;
    });
    return broken;
}

std::optional<QString> ConnectionHealth::summaryFor(const QList<ConnectionHealth>& rows) {
    const QList<ConnectionHealth> broken = brokenSorted(rows);
    if (broken.isEmpty()) return std::nullopt;
    if (broken.size() == 1) {
        const ConnectionHealth& row = broken.front();
        const QString msg = row.message();
        if (!row.accountRef.isEmpty() && !msg.contains(row.accountRef))
            return row.providerName() + u" ("_s + row.accountRef + u"): "_s + msg;
        return row.providerName() + u": "_s + msg;
    }
    QStringList names;
    for (const auto& row : broken) {
        const QString name = row.providerName();
        if (!names.contains(name)) names.append(name);
    }
    return names.join(u", "_s) + u" need attention."_s;
}

std::optional<ConnectionHealth::StripAction> ConnectionHealth::stripActionFor(const QList<ConnectionHealth>& rows) {
    const QList<ConnectionHealth> broken = brokenSorted(rows);
    if (broken.isEmpty()) return std::nullopt;
    if (broken.front().reason == u"reconnect"_s) return StripAction::reconnect;
    const bool allOurs = std::all_of(broken.cbegin(), broken.cend(), [](const ConnectionHealth& r) { return r.reason == u"ours"_s; });
    if (allOurs) return std::nullopt;
    return StripAction::openSettings;
}

ConnectionHealth ConnectionHealth::fromJson(const JsonIn& in) {
    return {
        .id = in.required<QUuid>("id"_L1),
        .userId = in.required<QUuid>("user_id"_L1),
        .provider = in.required<QString>("provider"_L1),
        .accountRef = in.required<QString>("account_ref"_L1),
        .state = in.required<QString>("state"_L1),
        .reason = in.optional<QString>("reason"_L1),
        .detail = in.optional<QString>("detail"_L1),
        .since = in.optional<QDateTime>("since"_L1),
        .checkedAt = in.optional<QDateTime>("checked_at"_L1),
    };
}

void ConnectionHealth::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("user_id"_L1, userId);
    out.write("provider"_L1, provider);
    out.write("account_ref"_L1, accountRef);
    out.write("state"_L1, state);
    out.writeIfPresent("reason"_L1, reason);
    out.writeIfPresent("detail"_L1, detail);
    out.writeIfPresent("since"_L1, since);
    out.writeIfPresent("checked_at"_L1, checkedAt);
}

size_t qHash(const ConnectionHealth& v, size_t seed) {
    return Hasher(seed)
        .add(v.id).add(v.userId).add(v.provider).add(v.accountRef).add(v.state).add(v.reason).add(v.detail).add(v.since)
        .add(v.checkedAt)
        .result();
}

}  // namespace velmora
