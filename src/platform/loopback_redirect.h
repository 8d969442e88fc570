#pragma once
// The browser sign-in's way back when the velmora: scheme is not registered with the desktop
// (a run from the build tree): a one-page HTTP listener on 127.0.0.1 whose address serves as the
// redirect. It answers only GET requests for its own path, hands the full redirect address on and
// tells the browser the window can be closed.
#include <QObject>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

namespace velmora {

class LoopbackRedirect : public QObject {
    Q_OBJECT
public:
    explicit LoopbackRedirect(QString path = QStringLiteral("/auth-callback"), QObject* parent = nullptr);

    // Starts listening on a free port of the loopback address; false when that fails.
    bool listen();
    bool isListening() const;
    // http://127.0.0.1:<port><path>; empty until listening.
    QUrl redirectUrl() const;

    // Whether the desktop has an application registered for velmora: links.
    static bool isAppSchemeRegistered();

signals:
    void redirected(const QUrl& url);

private:
    void serve(QTcpSocket* socket);

    QString path_;
    QTcpServer* server_;
};

}  // namespace velmora
