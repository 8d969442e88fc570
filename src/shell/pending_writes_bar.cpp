#include "shell/pending_writes_bar.h"

#include <QHBoxLayout>

#include "sync/pending_writes_service.h"
#include "ui/palette.h"
#include "ui/symbol_view.h"
#include "ui/typography.h"

namespace velmora {
using namespace Qt::StringLiterals;

std::optional<PendingWritesBar::Content> PendingWritesBar::contentFor(NetworkMonitor::Reach reach, qint64 count) {
    if (reach != NetworkMonitor::Reach::offline && count < 1) return std::nullopt;
    const QString changes = count == 1 ? u"1 change"_s : u"%1 changes"_s.arg(count);
    switch (reach) {
    case NetworkMonitor::Reach::offline:
        return Content{u"wifi.slash"_s, count == 0 ? u"Offline"_s : u"Offline. "_s + changes + u" waiting."_s};
    case NetworkMonitor::Reach::slow:
        return Content{u"wifi.exclamationmark"_s, u"Slow connection. "_s + changes + u" waiting."_s};
    case NetworkMonitor::Reach::online:
        return Content{u"arrow.up.circle"_s, u"Sending "_s + changes + u"\u2026"_s};
    }
    return std::nullopt;
}

PendingWritesBar::PendingWritesBar(PendingWritesService& writes, NetworkMonitor& monitor, int horizontalPadding, QWidget* parent)
    : Themed<QWidget>(parent), writes_(writes), monitor_(monitor) {
    setObjectName(u"PendingWritesBar"_s);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(horizontalPadding, 6, horizontalPadding, 6);
    row->setSpacing(6);
    symbol_ = new SymbolView(u"wifi.slash"_s, ShellFont::caption.size, ShellPalette::muted, FontWeight::regular, this);
    row->addWidget(symbol_, 0, Qt::AlignVCenter);
    text_ = new KitLabel(QString(), ShellFont::caption, ShellPalette::muted, this);
    row->addWidget(text_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    connect(&writes_, &PendingWritesService::countChanged, this, &PendingWritesBar::follow);
    connect(&monitor_, &NetworkMonitor::reachChanged, this, &PendingWritesBar::follow);
    follow();
}

void PendingWritesBar::follow() {
    content_ = contentFor(monitor_.reach(), writes_.count());
    setVisible(content_.has_value());
    if (!content_) return;
    symbol_->setName(content_->symbol);
    text_->setText(content_->text);
    setAccessibleName(content_->text);
}

}  // namespace velmora
