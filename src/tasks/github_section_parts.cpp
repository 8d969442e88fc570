#include "tasks/github_section_parts.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

#include "ui/palette.h"
#include "ui/shell_link.h"
#include "ui/spinner.h"
#include "ui/symbol_view.h"
#include "ui/url_opener.h"

namespace velmora {

using namespace Qt::StringLiterals;

const GitHubSectionStyle GitHubSectionStyle::regular{};

void clearRows(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        if (QLayout* inner = item->layout()) clearRows(inner);
        delete item;
    }
}

QString githubPlace(const QString& repoFullName, qint64 number) { return repoFullName + u'#' + QString::number(number); }

bool opensAsLink(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == u"https"_s || url.scheme() == u"http"_s) && !url.host().isEmpty();
}

QWidget* makeGitHubTitle(const QString& title, const QString& address, QWidget* parent) {
    if (!opensAsLink(address)) {
        auto* plain = new KitLabel(title, ShellFont::body, ShellPalette::ink, parent);
        plain->setObjectName(u"plainTitle"_s);
        return plain;
    }
    auto* link = new ShellLink(title, ShellFont::body, parent);
    link->setObjectName(u"linkTitle"_s);
    link->setToolTip(address);
    QObject::connect(link, &QAbstractButton::clicked, link, [address] { openUrlExternally(QUrl(address)); });
    return link;
}

KitLabel* makeGitHubPlace(const QString& repoFullName, qint64 number, QWidget* parent) {
    return new KitLabel(githubPlace(repoFullName, number), GitHubSectionStyle::regular.placeFont, ShellPalette::inkFaint,
                        parent);
}

RefreshButton::RefreshButton(const QString& help, QWidget* parent) : Themed(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    symbol_ = new SymbolButton(u"arrow.clockwise"_s, GitHubSectionStyle::regular.symbolSize, ShellPalette::muted,
                               FontWeight::regular, this);
    spinner_ = new Spinner(this, SpinnerStyle::mini);
    spinner_->setColor(ShellPalette::muted);
    spinner_->hide();
    layout->addWidget(symbol_);
    layout->addWidget(spinner_);
    setToolTip(help);
    symbol_->setToolTip(help);
    connect(symbol_, &QAbstractButton::clicked, this, &RefreshButton::clicked);
}

void RefreshButton::setBusy(bool busy) {
    busy_ = busy;
    symbol_->setVisible(!busy);
    spinner_->setVisible(busy);
}

void RefreshButton::mouseReleaseEvent(QMouseEvent* event) {
    if (busy_ && rect().contains(event->position().toPoint())) emit clicked();
    QWidget::mouseReleaseEvent(event);
}

RowButton::RowButton(QWidget* parent) : Themed(parent) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 2, 0, 2);
}

void RowButton::add(QWidget* child, int stretch) {
    child->setAttribute(Qt::WA_TransparentForMouseEvents);
    row_->addWidget(child, stretch);
}

void RowButton::paintEvent(QPaintEvent*) {
    if (!state_.hovered() && !state_.pressed()) return;
    QPainter p(this);
    p.setOpacity(state_.pressed() ? 1 : 0.6);
    p.fillRect(rect(), ShellPalette::wash.resolve());
}

SectionField::SectionField(const QString& placeholder, QWidget* parent) : Themed(parent) {
    setPlaceholderText(placeholder);
    setFont(ShellFont::body.font());
}

void SectionField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    emit focusChanged(true);
}

void SectionField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    emit focusChanged(false);
}

void SectionField::paletteChanged() { setTextColor(this, ShellPalette::ink); }

}  // namespace velmora
