#pragma once
// Launch-time work around the windows: the day icon, the desktop's "make a task from this text"
// call, and files opened with the app (from a file manager or a later launch), which become
// tasks. App links (velmora:…) are not taken here: the main window's link handler opens them.
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace velmora {

class SingleInstance;
class SystemCapture;

// Answers the desktop's text capture call through system capture.
class ServiceProvider : public QObject {
    Q_OBJECT
public:
    explicit ServiceProvider(SystemCapture* capture = nullptr, QObject* parent = nullptr);
    // The "make a task" message: an empty error when the capture started, else why not.
    QString makeTask(const std::optional<QString>& text);

private:
    SystemCapture* capture_;
};

class AppDelegate : public QObject {
    Q_OBJECT
public:
    explicit AppDelegate(SystemCapture* capture = nullptr, QObject* parent = nullptr);

    ServiceProvider& services() { return services_; }

    // Installs the day icon and makes `services` answer the instance's text capture calls.
    void applicationDidFinishLaunching(SingleInstance* instance);
    // Keeps the file URLs, in order; when there are any, hands them to the file import.
    void openUrls(const QList<QUrl>& urls);
    static QList<QUrl> fileUrls(const QList<QUrl>& urls);

private:
    SystemCapture* capture_;
    ServiceProvider services_;
};

}  // namespace velmora
