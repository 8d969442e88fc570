#pragma once
// The user's connected Google calendars and Zoom accounts as the backend's "google-calendar" and
// "zoom" functions list them, the edits to one Google event, and which occurrences of a
// repeating event a change covers.
#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

#include "foundation/enum_table.h"
#include "foundation/json_coding.h"

namespace velmora {

// The occurrence at hand, or it and every later one.
enum class RepeatScope { one, following };

// Strict: any other text is no scope.
template <>
struct EnumTable<RepeatScope> {
    static constexpr std::array values{EnumCase{RepeatScope::one, "one"}, EnumCase{RepeatScope::following, "following"}};
};

struct GoogleCalendarConnection {
    QUuid id;
    std::optional<QString> googleEmail;
    bool isEnabled = true;
    std::optional<QString> color;  // the colour the user gave this calendar, as free text
    // Calls on this calendar are recorded automatically, into this workspace.
    bool autoRecord = false;
    std::optional<QUuid> autoRecordWorkspaceId;

    static GoogleCalendarConnection fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const GoogleCalendarConnection&, const GoogleCalendarConnection&) = default;
};
size_t qHash(const GoogleCalendarConnection& value, size_t seed = 0);

struct ZoomConnection {
    QUuid id;
    std::optional<QString> zoomEmail;
    bool isEnabled = true;

    static ZoomConnection fromJson(const JsonIn& in);
    void toJson(JsonOut& out) const;
    friend bool operator==(const ZoomConnection&, const ZoomConnection&) = default;
};
size_t qHash(const ZoomConnection& value, size_t seed = 0);

// Edits to one Google event; an absent field leaves that property as it is. A new time counts
// only with both ends; an empty guest list is a change (nobody is invited any more).
struct GoogleEventChanges {
    QString googleEventId;
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
    std::optional<QString> title;
    std::optional<QString> description;
    std::optional<QString> location;
    std::optional<QList<QString>> attendees;  // the whole new guest list

    // Nothing to send: no complete new time and no other field.
    bool isEmpty() const;
    // The "update-event" body: the fixed keys, then each change that is set; "scope" only for
    // `following`, "connection_id" only when given.
    QJsonObject updateEventBody(const std::optional<QUuid>& connectionId, bool notifyGuests,
                                const std::optional<RepeatScope>& scope, const QByteArray& timeZoneId) const;

    friend bool operator==(const GoogleEventChanges&, const GoogleEventChanges&) = default;
};

// The keys every change of a Google event shares: "send_updates" ("all" or "none"), "scope"
// only for `following`, "connection_id" only when given.
void addEventChangeKeys(QJsonObject& body, const std::optional<QUuid>& connectionId, bool notifyGuests,
                        const std::optional<RepeatScope>& scope);

}  // namespace velmora
