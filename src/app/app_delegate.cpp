#include "app/app_delegate.h"

#include "app/day_icon.h"
#include "app/system_capture.h"
#include "platform/single_instance.h"

namespace velmora {

ServiceProvider::ServiceProvider(SystemCapture* capture, QObject* parent) : QObject(parent), capture_(capture) {}

QString ServiceProvider::makeTask(const std::optional<QString>& text) {
    return (capture_ ? *capture_ : SystemCapture::shared()).makeTask(text);
}

AppDelegate::AppDelegate(SystemCapture* capture, QObject* parent)
    : QObject(parent), capture_(capture), services_(capture) {}

void AppDelegate::applicationDidFinishLaunching(SingleInstance* instance) {
    DayIcon::shared().install();
    if (instance) {
        connect(instance, &SingleInstance::makeTaskRequested, this, [this](const QString& text) {
            services_.makeTask(text.isNull() ? std::nullopt : std::optional<QString>(text));
        });
    }
}

QList<QUrl> AppDelegate::fileUrls(const QList<QUrl>& urls) {
    QList<QUrl> files;
    for (const QUrl& url : urls) {
        if (url.isLocalFile()) files << url;
    }
    return files;
}

void AppDelegate::openUrls(const QList<QUrl>& urls) {
    const QList<QUrl> files = fileUrls(urls);
    if (files.isEmpty()) return;
    (capture_ ? *capture_ : SystemCapture::shared()).captureFiles(files);
}

}  // namespace velmora
