#pragma once
// One running Velmora per user. The first launch claims the app's name (on the D-Bus session bus
// when there is one, else a local socket only this user can reach); a later launch hands its
// URLs and files to the running instance and exits. The running instance also answers the
// desktop's "make a task from this text" call (the D-Bus method MakeTask) and runs the desktop
// entry's shortcuts ("velmora --shortcut=NAME", the D-Bus method RunShortcut).
#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>

class QLocalServer;

namespace velmora {

// What a launch asks the app to open: app links (velmora:…) and local files.
struct LaunchRequest {
    QList<QUrl> urls;
    QStringList files;  // absolute paths

    // Reads command-line arguments (without the program name). Options ("-x", "--x") are
    // skipped; "velmora:" links become URLs; file URLs and paths (relative ones resolved against
    // `workingDirectory`) become files; anything else is ignored.
    static LaunchRequest fromArguments(const QStringList& arguments, const QString& workingDirectory);
    QStringList toArguments() const;
    bool isEmpty() const { return urls.isEmpty() && files.isEmpty(); }
    friend bool operator==(const LaunchRequest&, const LaunchRequest&) = default;
};

// One message of a later launch to the running instance: open a request's arguments, or make a
// task from a text. On the local socket it travels as one JSON object; over D-Bus as a call.
struct InstanceMessage {
    enum class Kind { open, makeTask, shortcut };
    Kind kind = Kind::open;
    QStringList arguments;  // open
    QString text;           // makeTask; the shortcut's name

    QByteArray encode() const;
    // None for bytes that are not such a message (they are then ignored).
    static std::optional<InstanceMessage> decode(const QByteArray& bytes);
    friend bool operator==(const InstanceMessage&, const InstanceMessage&) = default;
};

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Transport { automatic, dbus, localSocket };

    static inline const QString defaultKey = QStringLiteral("com.velmora.Velmora");
    static inline const QString objectPath = QStringLiteral("/com/velmora/Velmora");
    static inline const QString interfaceName = QStringLiteral("com.velmora.Velmora");

    // `key` names the instance (the bus name, and the socket name with the user's id).
    explicit SingleInstance(QString key = defaultKey, Transport transport = Transport::automatic,
                            QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Becomes the running instance when none is; true when this object now is it.
    bool claim();
    bool isPrimary() const { return primary_; }
    // The transport in use after claim(): dbus or localSocket.
    Transport activeTransport() const { return active_; }

    // From a later launch: hands the request to the running instance; true when it went out.
    bool handOff(const LaunchRequest& request);
    bool sendMakeTask(const QString& text);
    bool sendShortcut(const QString& name);

    // The bus the instance claimed its name on (when its transport is dbus).
    QDBusConnection bus() const { return bus_; }

    // Delivered to the running instance (also used by the D-Bus endpoint).
    void receiveOpen(const QStringList& arguments);
    void receiveMakeTask(const QString& text);
    void receiveShortcut(const QString& name);

    // The shortcut a launch names with "--shortcut=NAME" (the last one), if any.
    static std::optional<QString> shortcutArgument(const QStringList& arguments);

signals:
    // A later launch's URLs and files; an empty request asks only to bring the app forward.
    void requestReceived(const velmora::LaunchRequest& request);
    // Text the desktop wants turned into a task.
    void makeTaskRequested(const QString& text);
    // A desktop shortcut to run, by its name (not yet checked against the known ones).
    void shortcutRequested(const QString& name);

private:
    bool sendMessage(const InstanceMessage& message);
    void receive(const InstanceMessage& message);
    void acceptConnection();
    QString socketName() const;

    bool usesBus() const;

    QString key_;
    Transport transport_;
    QDBusConnection bus_;
    Transport active_ = Transport::automatic;
    bool primary_ = false;
    QLocalServer* server_ = nullptr;
    QObject* dbusEndpoint_ = nullptr;
};

}  // namespace velmora

Q_DECLARE_METATYPE(velmora::LaunchRequest)
