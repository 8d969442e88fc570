#pragma once
// When the main window shows its update notices, and what their buttons do. The window only
// presents them; the update controller decides, through what it exposes here.
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velmora {

struct JustUpdated {
    QString version;
    QStringList notes;
    friend bool operator==(const JustUpdated&, const JustUpdated&) = default;
};

// What the window reads of the update controller.
class UpdateNoticeSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual std::optional<JustUpdated> justUpdated() const = 0;
    virtual void clearJustUpdated() = 0;
    // The lowest version the backend still supports, once it said the running one is older.
    virtual std::optional<QString> unsupportedBelow() const = 0;
    virtual bool hasPendingUpdate() const = 0;
    // Installs the waiting update; empty when there is no way to.
    virtual std::function<void()> installNow() const = 0;
    // A check the user asked for.
    virtual void checkForUpdates() = 0;

signals:
    void changed();
};

namespace UpdateNotices {

// The What's new sheet's item: only an update that came with notes.
std::optional<JustUpdated> whatsNewItem(const UpdateNoticeSource& source);
// The sheet closed (done or dismissed): the update is no longer new. Other values are ignored.
void setWhatsNewItem(UpdateNoticeSource& source, const std::optional<JustUpdated>& item);

struct Unsupported {
    QString running;
    QString minimum;
    bool canRestart = false;
    friend bool operator==(const Unsupported&, const Unsupported&) = default;
};
std::optional<Unsupported> unsupported(const UpdateNoticeSource& source, const QString& running);
// The unsupported view's button: installs a waiting update, else checks for one.
void updateFromUnsupported(UpdateNoticeSource& source);
// The application's version, "?" when it has none.
QString runningAppVersion();

}  // namespace UpdateNotices

}  // namespace velmora
