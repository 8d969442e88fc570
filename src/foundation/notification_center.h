#pragma once
// The in-app notification centre: named notifications with an optional object and user info,
// posted by one part of the app and observed by others that do not know each other.
// Observers run on the main thread: a post from the main thread reaches them before post()
// returns; a post from another thread is handed to the main thread and delivered there.
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>

namespace velmora {

struct Notification {
    QString name;
    QVariant object;  // invalid when posted without one
    QVariantMap userInfo;
};

// The app-wide notification names.
namespace notifications {
inline const QString velmoraTaskChanged = QStringLiteral("velmoraTaskChanged");
inline const QString velmoraLinksChanged = QStringLiteral("velmoraLinksChanged");
inline const QString velmoraFocusEnded = QStringLiteral("velmoraFocusEnded");
inline const QString velmoraGoToSection = QStringLiteral("velmoraGoToSection");
inline const QString velmoraToggleWorkTeam = QStringLiteral("velmoraToggleWorkTeam");
inline const QString velmoraToggleSearch = QStringLiteral("velmoraToggleSearch");
inline const QString velmoraTourCue = QStringLiteral("velmoraTourCue");
inline const QString velmoraStartTour = QStringLiteral("velmoraStartTour");
inline const QString velmoraStartSectionTour = QStringLiteral("velmoraStartSectionTour");
inline const QString velmoraOpenRecording = QStringLiteral("velmoraOpenRecording");
inline const QString velmoraOpenProject = QStringLiteral("velmoraOpenProject");
inline const QString velmoraOpenTeamRoom = QStringLiteral("velmoraOpenTeamRoom");
inline const QString velmoraOpenCalendar = QStringLiteral("velmoraOpenCalendar");
inline const QString velmoraOpenSettingsPane = QStringLiteral("velmoraOpenSettingsPane");
inline const QString velmoraOpenToday = QStringLiteral("velmoraOpenToday");
inline const QString velmoraOpenSearchHit = QStringLiteral("velmoraOpenSearchHit");
inline const QString velmoraOpenTask = QStringLiteral("velmoraOpenTask");
inline const QString velmoraMessageSomeone = QStringLiteral("velmoraMessageSomeone");
}  // namespace notifications

class NotificationCenter : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const Notification&)>;
    using ObserverToken = QMetaObject::Connection;

    explicit NotificationCenter(QObject* parent = nullptr);

    // The app-wide centre (created on first use, lives for the process).
    static NotificationCenter& defaultCenter();

    void post(const QString& name, const QVariant& object = {}, const QVariantMap& userInfo = {});

    // Calls the handler for every notification with this name (every notification when the name
    // is empty) until the token is removed or the context object is destroyed.
    ObserverToken observe(const QString& name, const QObject* context, Handler handler);
    void removeObserver(const ObserverToken& token);

signals:
    void posted(const velmora::Notification& notification);
};

}  // namespace velmora

Q_DECLARE_METATYPE(velmora::Notification)
