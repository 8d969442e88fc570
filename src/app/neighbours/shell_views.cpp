#include "app/neighbours/shell_views.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/app_environment.h"
#include "app/reminder_permission_card.h"
#include "app/session_store.h"
#include "foundation/notification_center.h"
#include "sync/reminder_permission.h"
#include "sync/workspace_store.h"

namespace velmora {
using namespace Qt::StringLiterals;

MainWindowView::MainWindowView(AppEnvironment& environment, QWidget* parent)
    : QWidget(parent), environment_(environment) {
    setObjectName(u"MainWindowView"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 28, 32, 28);
    auto* top = new QHBoxLayout;
    workspaceLabel_ = new QLabel(this);
    QFont big = workspaceLabel_->font();
    if (big.pixelSize() > 0) {
        big.setPixelSize(big.pixelSize() * 3 / 2);
    } else {
        big.setPointSizeF(big.pointSizeF() * 1.5);
    }
    big.setBold(true);
    workspaceLabel_->setFont(big);
    top->addWidget(workspaceLabel_);
    top->addStretch();
    auto* signOut = new QPushButton(u"Sign Out"_s, this);
    top->addWidget(signOut);
    layout->addLayout(top);
    sectionLabel_ = new QLabel(this);
    layout->addWidget(sectionLabel_);
    // The app's own ask for notification permission, while it is on.
    reminderCard_ = new ReminderPermissionCard(ReminderPermission::shared(), this);
    layout->addWidget(reminderCard_);
    layout->addStretch();

    QPointer<SessionStore> session(&environment_.session());
    connect(signOut, &QPushButton::clicked, this, [session] {
        if (session) session->signOut();
    });
    connect(&environment_.workspace(), &WorkspaceStore::currentChanged, this, &MainWindowView::refresh);
    NotificationCenter::defaultCenter().observe(notifications::velmoraGoToSection, this, [this](const Notification& n) {
        if (!n.object.canConvert<AppSection>()) return;
        section_ = n.object.value<AppSection>();
        refresh();
    });
    refresh();
}

QString MainWindowView::sectionTitle() const { return SectionShortcut::title(section_); }

void MainWindowView::refresh() {
    const auto& current = environment_.workspace().current();
    workspaceLabel_->setText(current ? current->name : u"Velmora"_s);
    sectionLabel_->setText(sectionTitle());
}

MenuBarPanel::MenuBarPanel(QWidget* parent) : QWidget(parent, Qt::Popup) {
    auto* layout = new QVBoxLayout(this);
    auto* open = new QPushButton(u"Open Velmora"_s, this);
    auto* quit = new QPushButton(u"Quit Velmora"_s, this);
    layout->addWidget(open);
    layout->addWidget(quit);
    connect(open, &QPushButton::clicked, this, &MenuBarPanel::openRequested);
    connect(quit, &QPushButton::clicked, this, &MenuBarPanel::quitRequested);
}

QString MenuBarPanel::statusSymbol(const WidgetSnapshot& snapshot, const QDateTime& now, bool inCall, bool inFocus) {
    if (inCall) return u"waveform"_s;
    if (inFocus) return u"timer"_s;
    return snapshot.currentBlock(now) ? u"circle.inset.filled"_s : u"circle"_s;
}

QString MenuBarPanel::statusTitle(const WidgetSnapshot&, const QDateTime&, bool) { return {}; }

}  // namespace velmora
