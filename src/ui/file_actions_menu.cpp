#include "ui/file_actions_menu.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>
#include <QtMath>

#include "ui/dialog_frame.h"
#include "ui/file_preview.h"
#include "ui/modal_overlay.h"
#include "ui/palette.h"
#include "ui/remote_file_actions.h"
#include "ui/shell_button.h"
#include "ui/symbols.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {
constexpr double kAlertWidth = 320;
constexpr int kAlertPadding = 20;
constexpr int kAlertSpacing = 16;
}  // namespace

FileActionsMenu::FileActionsMenu(const QString& url, const QString& name, const QString& key, bool isLink,
                                 RemoteFileActions& actions, std::function<void(QMenu&)> extra, QWidget* parent)
    : Themed<QAbstractButton>(parent), url_(url), name_(name), key_(key), isLink_(isLink), actions_(&actions),
      extra_(std::move(extra)) {
    setToolTip(u"More"_s);
    setAccessibleName(u"More for \""_s + name + u"\""_s);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::clicked, this, [this] {
        QMenu menu(this);
        buildMenu(menu);
        menu.exec(mapToGlobal(QPoint(0, height())));
    });
}

void FileActionsMenu::buildMenu(QMenu& menu) const {
    if (actions_) populateFileActionsMenu(menu, url_, name_, key_, isLink_, *actions_, extra_);
}

QSize FileActionsMenu::sizeHint() const { return QSize(qCeil(side), qCeil(side)); }

void FileActionsMenu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (state_.pressed()) p.setOpacity(0.6);
    const double s = Symbols::sideFor(symbolSize);
    Symbols::paint(p, QRectF((width() - s) / 2, (height() - s) / 2, s, s), u"ellipsis"_s, ShellPalette::muted.resolve(),
                   FontWeight::semibold);
}

RemoteFileActionsHost::RemoteFileActionsHost(QWidget* screen, RemoteFileActions& actions)
    : QObject(screen), screen_(screen), actions_(&actions) {
    connect(&actions, &RemoteFileActions::previewingChanged, this, &RemoteFileActionsHost::syncPreview);
    connect(&actions, &RemoteFileActions::failureChanged, this, &RemoteFileActionsHost::syncAlert);
    syncPreview();
    syncAlert();
}

ModalOverlay* RemoteFileActionsHost::makeOverlay(std::function<void()> clear) {
    auto* overlay = new ModalOverlay(screen_, OverlayStyle::sheet);
    connect(overlay, &ModalOverlay::dismissRequested, this, [this, clear] {
        if (actions_) clear();
    });
    return overlay;
}

void RemoteFileActionsHost::syncPreview() {
    if (!screen_ || !actions_) return;
    const auto& path = actions_->previewing();
    if (!path) {
        if (preview_) preview_->setPresented(false);
        return;
    }
    if (!preview_) preview_ = makeOverlay([this] { actions_->setPreviewing(std::nullopt); });
    auto* content = new FilePreview(*path, preview_);
    connect(content, &FilePreview::doneRequested, this, [this] {
        if (actions_) actions_->setPreviewing(std::nullopt);
    });
    preview_->setContent(content);
    preview_->setPresented(true);
}

void RemoteFileActionsHost::syncAlert() {
    if (!screen_ || !actions_) return;
    const auto& failure = actions_->failure();
    if (!failure) {
        if (alert_) alert_->setPresented(false);
        return;
    }
    if (!alert_) alert_ = makeOverlay([this] { actions_->setFailure(std::nullopt); });
    auto* card = new QWidget;
    card->setFixedWidth(int(kAlertWidth));
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(kAlertPadding, kAlertPadding, kAlertPadding, kAlertPadding);
    column->setSpacing(kAlertSpacing);
    auto* title = new KitLabel(*failure, ShellFont::headline, ShellPalette::ink, card);
    title->setWordWrap(true);
    column->addWidget(title);
    auto* ok = new ShellButton(u"OK"_s, QString(), {ShellButtonStyle::Kind::primary}, card);
    ok->setAccessibleName(u"OK"_s);
    column->addWidget(ok, 0, Qt::AlignRight);
    connect(ok, &QAbstractButton::clicked, this, [this] {
        if (actions_) actions_->setFailure(std::nullopt);
    });
    alert_->setContent(card);
    alert_->setPresented(true);
    ok->setFocus();
}

}  // namespace velmora
