#pragma once
// The app's own links, velmora://…: what the widgets, notifications, search items and the
// menu-bar panel open the app with. Building and parsing are pure; both programs share them.
//
//   velmora://task/<ID>      velmora://section/<name>   velmora://focus[/<ID>]
//   velmora://room/<ID>      velmora://capture          velmora://call
//
// Parsing accepts the scheme and the case name in any case, skips an empty host, and ignores
// further segments, the query and the fragment. Section names come back lower-cased.
// velmora://auth-callback is the sign-in callback, not a link.
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace velmora {

struct DeepLink {
    enum class Kind { task, section, focus, room, capture, joinNextCall };
    Kind kind = Kind::section;
    std::optional<QUuid> id;  // task, room; focus when it names a task
    QString section;          // section

    static DeepLink task(const QUuid& taskId) { return {Kind::task, taskId, {}}; }
    static DeepLink forSection(const QString& section) { return {Kind::section, std::nullopt, section}; }
    static DeepLink focus(std::optional<QUuid> taskId = std::nullopt) { return {Kind::focus, taskId, {}}; }
    static DeepLink room(const QUuid& roomId) { return {Kind::room, roomId, {}}; }
    static DeepLink capture() { return {Kind::capture, std::nullopt, {}}; }
    static DeepLink joinNextCall() { return {Kind::joinNextCall, std::nullopt, {}}; }

    // None for anything that is not a link of this scheme.
    static std::optional<DeepLink> fromUrl(const QUrl& url);

    static inline const QString scheme = QStringLiteral("velmora");
    static inline const QString authCallbackHost = QStringLiteral("auth-callback");
    static QUrl authCallbackURL();
    // Whatever the path, query or fragment.
    static bool isAuthCallback(const QUrl& url);

    // Identifiers in upper case; the section name as given, percent-encoded where needed.
    QUrl url() const;
    // The absolute text of url(), without URL parsing for the plain cases (the search index asks
    // for thousands per refresh).
    QString urlText() const;

    friend bool operator==(const DeepLink&, const DeepLink&) = default;
};

}  // namespace velmora
