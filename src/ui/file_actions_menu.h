#pragma once
// The compact "more" button of a file row: an ellipsis in a 26 by 26 square that opens the
// file's actions menu; and the host that gives a screen its file preview and failure alert
// (attach it once, around all the rows that share one RemoteFileActions).
#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <functional>

#include "ui/interaction_state.h"
#include "ui/modal_overlay.h"
#include "ui/themed.h"

class QMenu;

namespace velmora {

class ModalOverlay;
class RemoteFileActions;

class FileActionsMenu : public Themed<QAbstractButton> {
    Q_OBJECT
public:
    static constexpr double side = 26;
    static constexpr double symbolSize = 12;

    FileActionsMenu(const QString& url, const QString& name, const QString& key, bool isLink, RemoteFileActions& actions,
                    std::function<void(QMenu&)> extra = {}, QWidget* parent = nullptr);

    void buildMenu(QMenu& menu) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString url_, name_, key_;
    bool isLink_;
    QPointer<RemoteFileActions> actions_;
    std::function<void(QMenu&)> extra_;
    InteractionState state_{this};
};

// Presents the kit's preview while `previewing` holds a file and an alert while `failure` holds
// a text; closing them clears the field.
class RemoteFileActionsHost : public QObject {
    Q_OBJECT
public:
    RemoteFileActionsHost(QWidget* screen, RemoteFileActions& actions);

    ModalOverlay* previewOverlay() const { return preview_; }
    ModalOverlay* alertOverlay() const { return alert_; }

private:
    void syncPreview();
    void syncAlert();
    // A sheet over the screen whose Escape runs `clear`.
    ModalOverlay* makeOverlay(std::function<void()> clear);

    QPointer<QWidget> screen_;
    QPointer<RemoteFileActions> actions_;
    QPointer<ModalOverlay> preview_;
    QPointer<ModalOverlay> alert_;
};

}  // namespace velmora
