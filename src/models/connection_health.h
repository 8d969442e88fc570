#pragma once
// The state of one of the user's connections to an outside service, and the texts and choices
// the connection-health strip and the integrations page build from such rows.
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/json_coding.h"

namespace velmora {

struct ConnectionHealth {
    enum class StripAction { reconnect, openSettings };

    QUuid id;
    QUuid userId;
    QString provider;    // "google_calendar", "meeting_bot", "zoom", "gmail", "notion", "github", …
    QString accountRef;  // the account on that service
    QString state;       // "broken" when the connection needs attention
    std::optional<QString> reason;  // "reconnect", "ours", anything else: the service is not answering
    std::optional<QString> detail;  // a ready-made message that replaces the built one
    std::optional<QDateTime> since;
    std::optional<QDateTime> checkedAt;

    QString providerName() const;
    QString message() const;

    // In-app notification types that report connection trouble.
    static const QSet<QString>& notificationTypes();
    static QList<ConnectionHealth> brokenSorted(const QList<ConnectionHealth>& rows);
    static std::optional<QString> summaryFor(const QList<ConnectionHealth>& rows);
    static std::optional<StripAction> stripActionFor(const QList<ConnectionHealth>& rows);

    static ConnectionHealth fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const ConnectionHealth&, const ConnectionHealth&) = default;
};
size_t qHash(const ConnectionHealth& value, size_t seed = 0);

}  // namespace velmora
