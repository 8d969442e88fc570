#include "platform/single_instance.h"

#include "platform/platform_logging.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <unistd.h>

namespace velmora {

namespace {
constexpr qint64 kMaxMessageBytes = 1 << 20;  // a launch never needs more
constexpr int kConnectTimeoutMs = 2000;
const QString kAppScheme = QStringLiteral("velmora");

// Cleaned as well as absolute: QFileInfo leaves "//" as it is, which a file URL would then read
// as an empty host and no path at all.
QString absoluteFile(const QFileInfo& file) { return QDir::cleanPath(file.absoluteFilePath()); }

// The object the running instance exports on the session bus.
class DBusEndpoint : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.velmora.Velmora")
public:
    explicit DBusEndpoint(SingleInstance* owner) : QObject(owner), owner_(owner) {}

public slots:
    Q_SCRIPTABLE void Open(const QStringList& arguments) { owner_->receiveOpen(arguments); }
    Q_SCRIPTABLE void MakeTask(const QString& text) { owner_->receiveMakeTask(text); }
    Q_SCRIPTABLE void RunShortcut(const QString& name) { owner_->receiveShortcut(name); }

private:
    SingleInstance* owner_;
};
}  // namespace

LaunchRequest LaunchRequest::fromArguments(const QStringList& arguments, const QString& workingDirectory) {
    LaunchRequest request;
    const QDir base(workingDirectory);
    for (const QString& argument : arguments) {
        if (argument.isEmpty() || argument.startsWith(u'-')) continue;
        const QUrl url(argument, QUrl::StrictMode);
        if (url.isValid() && url.scheme().compare(kAppScheme, Qt::CaseInsensitive) == 0) {
            // Kept fully encoded: a link handed on then reads back as the very same link.
            request.urls.append(QUrl::fromEncoded(url.toEncoded(QUrl::FullyEncoded), QUrl::StrictMode));
        } else if (url.isValid() && url.isLocalFile()) {
            // "file://" alone names no file at all.
            if (const QString local = url.toLocalFile(); !local.isEmpty())
                request.files.append(absoluteFile(QFileInfo(local)));
        } else if (url.scheme().isEmpty() || QDir::isAbsolutePath(argument)) {
            request.files.append(absoluteFile(QFileInfo(base, argument)));
        }
    }
    return request;
}

QStringList LaunchRequest::toArguments() const {
    QStringList arguments;
    for (const QUrl& url : urls) arguments.append(url.toString(QUrl::FullyEncoded));
    // Files go on as their absolute paths: as file URLs some ("/[x") would no longer parse.
    for (const QString& file : files) arguments.append(file);
    return arguments;
}

QByteArray InstanceMessage::encode() const {
    QJsonObject message;
    switch (kind) {
    case Kind::open:
        message.insert(u"kind", QStringLiteral("open"));
        message.insert(u"arguments", QJsonArray::fromStringList(arguments));
        break;
    case Kind::makeTask:
        message.insert(u"kind", QStringLiteral("makeTask"));
        message.insert(u"text", text);
        break;
    case Kind::shortcut:
        message.insert(u"kind", QStringLiteral("shortcut"));
        message.insert(u"text", text);
        break;
    }
    return QJsonDocument(message).toJson(QJsonDocument::Compact);
}

std::optional<InstanceMessage> InstanceMessage::decode(const QByteArray& bytes) {
    const QJsonObject message = QJsonDocument::fromJson(bytes).object();
    const QString kind = message.value(u"kind").toString();
    if (kind == u"open") {
        InstanceMessage open{.kind = Kind::open};
        for (const QJsonValue& v : message.value(u"arguments").toArray())
            if (v.isString()) open.arguments.append(v.toString());
        return open;
    }
    if (kind == u"makeTask") return InstanceMessage{.kind = Kind::makeTask, .text = message.value(u"text").toString()};
    if (kind == u"shortcut") return InstanceMessage{.kind = Kind::shortcut, .text = message.value(u"text").toString()};
    return std::nullopt;
}

SingleInstance::SingleInstance(QString key, Transport transport, QDBusConnection bus, QObject* parent)
    : QObject(parent), key_(std::move(key)), transport_(transport), bus_(std::move(bus)) {
    qRegisterMetaType<LaunchRequest>();
}

SingleInstance::~SingleInstance() {
    if (primary_ && active_ == Transport::dbus) {
        bus_.unregisterObject(objectPath);
        bus_.unregisterService(key_);
    }
}

QString SingleInstance::socketName() const {
    // Per user, so two people on one machine each get their own instance.
    return key_ + u'-' + QString::number(::getuid());
}

bool SingleInstance::usesBus() const {
    return transport_ == Transport::dbus || (transport_ == Transport::automatic && bus_.isConnected());
}

bool SingleInstance::claim() {
    if (primary_) return true;
    if (usesBus()) {
        active_ = Transport::dbus;
        if (!bus_.isConnected() || !bus_.registerService(key_)) return false;
        auto* endpoint = new DBusEndpoint(this);
        if (!bus_.registerObject(objectPath, endpoint, QDBusConnection::ExportScriptableSlots)) {
            bus_.unregisterService(key_);
            delete endpoint;
            return false;
        }
        dbusEndpoint_ = endpoint;
        primary_ = true;
        return true;
    }
    active_ = Transport::localSocket;
    {
        QLocalSocket probe;
        probe.connectToServer(socketName());
        if (probe.waitForConnected(kConnectTimeoutMs)) return false;  // someone answers: not us
    }
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(socketName());  // a socket left behind by a crashed run
    if (!server_->listen(socketName())) {
        qCWarning(lcPlatform) << "single instance: cannot listen:" << server_->errorString();
        delete server_;
        server_ = nullptr;
        return false;
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
    primary_ = true;
    return true;
}

void SingleInstance::acceptConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        auto buffer = std::make_shared<QByteArray>();
        QPointer<SingleInstance> self(this);
        connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer] {
            buffer->append(socket->readAll());
            if (buffer->size() > kMaxMessageBytes) socket->abort();
        });
        connect(socket, &QLocalSocket::disconnected, socket, [self, socket, buffer] {
            buffer->append(socket->readAll());
            socket->deleteLater();
            if (!self || buffer->size() > kMaxMessageBytes) return;
            if (const auto message = InstanceMessage::decode(*buffer)) self->receive(*message);
        });
        if (socket->bytesAvailable() > 0) emit socket->readyRead();
    }
}

void SingleInstance::receive(const InstanceMessage& message) {
    switch (message.kind) {
    case InstanceMessage::Kind::open: receiveOpen(message.arguments); break;
    case InstanceMessage::Kind::makeTask: receiveMakeTask(message.text); break;
    case InstanceMessage::Kind::shortcut: receiveShortcut(message.text); break;
    }
}

void SingleInstance::receiveOpen(const QStringList& arguments) {
    // The sender resolved its paths already; what arrives is absolute or a link.
    emit requestReceived(LaunchRequest::fromArguments(arguments, QDir::rootPath()));
}

void SingleInstance::receiveMakeTask(const QString& text) {
    if (text.trimmed().isEmpty()) return;
    emit makeTaskRequested(text);
}

void SingleInstance::receiveShortcut(const QString& name) {
    if (name.isEmpty()) return;
    emit shortcutRequested(name);
}

std::optional<QString> SingleInstance::shortcutArgument(const QStringList& arguments) {
    static const QString option = QStringLiteral("--shortcut=");
    std::optional<QString> name;
    for (const QString& argument : arguments)
        if (argument.startsWith(option)) name = argument.mid(option.size());
    return name;
}

bool SingleInstance::sendMessage(const InstanceMessage& message) {
    if (usesBus()) {
        if (!bus_.isConnected()) return false;
        QString method;
        switch (message.kind) {
        case InstanceMessage::Kind::open: method = QStringLiteral("Open"); break;
        case InstanceMessage::Kind::makeTask: method = QStringLiteral("MakeTask"); break;
        case InstanceMessage::Kind::shortcut: method = QStringLiteral("RunShortcut"); break;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(key_, objectPath, interfaceName, method);
        if (message.kind == InstanceMessage::Kind::open) call << message.arguments;
        else call << message.text;
        // Events keep flowing while waiting, so a running instance in this same process can answer.
        const QDBusMessage reply = bus_.call(call, QDBus::BlockWithGui, kConnectTimeoutMs);
        return reply.type() == QDBusMessage::ReplyMessage;
    }
    QLocalSocket socket;
    socket.connectToServer(socketName());
    if (!socket.waitForConnected(kConnectTimeoutMs)) return false;
    socket.write(message.encode());
    if (!socket.waitForBytesWritten(kConnectTimeoutMs)) return false;
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::handOff(const LaunchRequest& request) {
    return sendMessage({.kind = InstanceMessage::Kind::open, .arguments = request.toArguments()});
}

bool SingleInstance::sendMakeTask(const QString& text) {
    return sendMessage({.kind = InstanceMessage::Kind::makeTask, .text = text});
}

bool SingleInstance::sendShortcut(const QString& name) {
    return sendMessage({.kind = InstanceMessage::Kind::shortcut, .text = name});
}

}  // namespace velmora

#include "single_instance.moc"
