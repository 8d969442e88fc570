#pragma once
// What can be done with a remote file or a link wherever one is listed: preview it in the kit's
// preview, open it with the desktop's default application, save a copy, copy its link. A
// screen owns one RemoteFileActions for all its rows and tells them apart by a key.
//
// Files are fetched once into ~/.cache/velmora/TaskFiles/<FNV-1a of the address, hex>/<name>
// and reused from there afterwards. `loadingKey` names the row whose file is downloading;
// `failure` holds the text of the last failed action until the alert is closed.
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QMenu;
class QNetworkAccessManager;

namespace velmora {

class RemoteFileActions : public QObject {
    Q_OBJECT
public:
    // Asks where to save (the suggested name, the folder to start in); none when cancelled.
    using SavePanel = std::function<std::optional<QString>(const QString& suggestedName, const QString& startFolder)>;
    // Shows a saved file in the file manager.
    using Revealer = std::function<void(const QString& path)>;

    explicit RemoteFileActions(QObject* parent = nullptr);

    const std::optional<QString>& previewing() const { return previewing_; }
    const std::optional<QString>& loadingKey() const { return loadingKey_; }
    const std::optional<QString>& failure() const { return failure_; }
    void setPreviewing(const std::optional<QString>& path);
    void setFailure(const std::optional<QString>& failure);

    // A local file holding the content, or none (the failure is then set).
    QCoro::Task<std::optional<QString>> localCopy(QString url, QString name, QString key);
    QCoro::Task<void> preview(QString url, QString name, QString key);
    QCoro::Task<void> openFile(QString url, QString name, QString key);
    // Asks for a place, then copies the file there in a task of its own and reveals it.
    void saveCopy(const QString& url, const QString& name, const QString& key);
    void copyLink(const QString& url, bool isLink) const;
    // Opens a link in the browser, after normalising it; false when it forms no address.
    bool openLink(const QString& link) const;

    // The title of the open action: "Open in Browser" for a link, "Open in <app>" when the
    // desktop has a default application for the name's type, else "Open".
    static QString openTitle(const QString& name, bool isLink);
    // Trimmed of spaces and tabs; "https://" in front unless it starts with http(s)://.
    static QString normaliseLink(const QString& link);
    // The local copy's path for an address and a name, under `cacheRoot` (the user's caches).
    static QString localPathFor(const QString& url, const QString& name, const QString& cacheRoot);
    // The name of the local copy: "/" becomes "-"; empty, "." and ".." become "file".
    static QString localFileName(const QString& name);
    static QString openFailure(const QString& name);
    static QString saveFailure(const QString& name);

    void setSavePanel(SavePanel panel) { savePanel_ = std::move(panel); }
    void setRevealer(Revealer revealer) { revealer_ = std::move(revealer); }

signals:
    void previewingChanged();
    void loadingKeyChanged();
    void failureChanged();

private:
    void setLoadingKey(const std::optional<QString>& key);
    QCoro::Task<void> copyTo(QString url, QString name, QString key, QString destination);

    std::optional<QString> previewing_;
    std::optional<QString> loadingKey_;
    std::optional<QString> failure_;
    QNetworkAccessManager* network_;
    SavePanel savePanel_;
    Revealer revealer_;
};

// The entries of a file's or link's menu, in order: "Quick Look", the open title, "Save a
// Copy…" and "Copy Link" (links get only the open and copy entries), then the caller's own.
void populateFileActionsMenu(QMenu& menu, const QString& url, const QString& name, const QString& key, bool isLink,
                             RemoteFileActions& actions, const std::function<void(QMenu&)>& extra = {});

}  // namespace velmora
