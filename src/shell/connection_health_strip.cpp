#include "shell/connection_health_strip.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "foundation/notification_center.h"
#include "shell/app_section.h"
#include "sync/connection_health_store.h"
#include "ui/palette.h"
#include "ui/shell_link.h"
#include "ui/symbol_view.h"
#include "ui/typography.h"

namespace velmora {
using namespace Qt::StringLiterals;

std::optional<ConnectionHealthStrip::Content> ConnectionHealthStrip::contentFor(const QList<ConnectionHealth>& broken) {
    if (broken.isEmpty()) return std::nullopt;
    const std::optional<QString> message = ConnectionHealth::summaryFor(broken);
    if (!message) return std::nullopt;
    const QString& provider = broken.first().provider;
    Content content;
    content.message = *message;
    content.icon = provider == u"google_calendar"_s ? u"calendar.badge.exclamationmark"_s
                   : provider == u"meeting_bot"_s   ? u"waveform.badge.exclamationmark"_s
                                                    : u"exclamationmark.triangle"_s;
    if (const auto action = ConnectionHealth::stripActionFor(broken)) {
        content.button = *action == ConnectionHealth::StripAction::reconnect ? u"Reconnect"_s : u"Open settings"_s;
    }
    content.pane = provider == u"meeting_bot"_s ? SettingsPane::meetings : SettingsPane::integrations;
    return content;
}

ConnectionHealthStrip::ConnectionHealthStrip(ConnectionHealthStore& store, QWidget* parent)
    : Themed<QWidget>(parent), store_(store) {
    setObjectName(u"ConnectionHealthStrip"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(6);
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    icon_ = new SymbolView(u"exclamationmark.triangle"_s, 10, ShellPalette::warning, FontWeight::regular, this);
    line->addWidget(icon_, 0, Qt::AlignTop);
    message_ = new KitLabel(QString(), ShellFont::caption, ShellPalette::ink, this);
    message_->setWordWrap(true);
    message_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
    line->addWidget(message_, 1);
    layout->addLayout(line);
    button_ = new ShellLink(QString(), ShellFont::caption, this);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(20, 0, 0, 0);
    buttonRow->addWidget(button_);
    buttonRow->addStretch();
    layout->addLayout(buttonRow);
    connect(button_, &QAbstractButton::clicked, this, &ConnectionHealthStrip::openFix);
    connect(&store_, &ConnectionHealthStore::brokenChanged, this, &ConnectionHealthStrip::follow);
    follow();
}

void ConnectionHealthStrip::follow() {
    content_ = contentFor(store_.broken());
    setVisible(content_.has_value());
    if (!content_) return;
    icon_->setName(content_->icon);
    message_->setText(content_->message);
    setAccessibleName(content_->message);
    button_->setVisible(content_->button.has_value());
    button_->setText(content_->button.value_or(QString()));
    button_->updateGeometry();
    message_->setMinimumHeight(std::max(0, message_->heightForWidth(std::max(message_->width(), 160))));
}

void ConnectionHealthStrip::openFix() {
    if (!content_) return;
    pendingSettingsPane() = content_->pane;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.post(notifications::velmoraOpenSettingsPane);
    center.post(notifications::velmoraGoToSection, QVariant::fromValue(AppSection::settings));
}

void ConnectionHealthStrip::resizeEvent(QResizeEvent* event) {
    Themed<QWidget>::resizeEvent(event);
    // The message wraps onto as many lines as it needs: its height follows the width it gets.
    const int needed = message_->heightForWidth(message_->width());
    if (needed > 0 && message_->minimumHeight() != needed) message_->setMinimumHeight(needed);
}

void ConnectionHealthStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ShellPalette::warning.opacity(0.08).resolve());
}

}  // namespace velmora
