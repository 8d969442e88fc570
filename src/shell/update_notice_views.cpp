#include "shell/update_notice_views.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "foundation/web_config.h"
#include "shell/outside_link.h"
#include "shell/shell_kit.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/shell_button.h"
#include "ui/shell_link.h"
#include "ui/typography.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

constexpr TextStyle kKicker = ShellFont::caption2.weighted(FontWeight::bold).tracked(0.9);

// A small filled dot beside a note.
class Dot : public QWidget {
public:
    Dot(double side, const Color& color, QWidget* parent) : QWidget(parent), color_(color) {
        setFixedSize(int(side), int(side));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color_.resolve());
        p.drawEllipse(QRectF(rect()));
    }

private:
    Color color_;
};

ShellLink* pageLink(const QString& title, const QString& path, QWidget* parent) {
    auto* link = new ShellLink(title, ShellFont::caption, parent);
    QObject::connect(link, &QAbstractButton::clicked, link, [path] { openOutsideLink(WebConfig::current().page(path)); });
    return link;
}

bool isReturn(const QKeyEvent* event) { return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter; }

}  // namespace

WhatsNewSheet::WhatsNewSheet(const JustUpdated& update, std::function<void()> onDone, QWidget* parent)
    : Themed<QWidget>(parent), onDone_(std::move(onDone)) {
    setObjectName(u"WhatsNewSheet"_s);
    setFixedWidth(width);
    setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(14);
    column->addWidget(new KitLabel(u"UPDATED TO "_s + update.version, kKicker, ShellPalette::muted, this));
    column->addWidget(wrappedLabel(u"What's new since you last looked"_s, ShellFont::title2, ShellPalette::ink, this));
    auto* notes = new QVBoxLayout;
    notes->setSpacing(8);
    for (const QString& note : update.notes.mid(0, notesShown)) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* dot = new Dot(6, ShellPalette::amber, this);
        row->addWidget(dot, 0, Qt::AlignTop);
        row->addWidget(wrappedLabel(note, ShellFont::body, ShellPalette::ink, this), 1);
        notes->addLayout(row);
    }
    column->addLayout(notes);
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(0, 4, 0, 0);
    footer->addWidget(pageLink(u"See every change"_s, u"/updates"_s, this));
    footer->addStretch();
    done_ = new ShellButton(u"Got it"_s, QString(), {ShellButtonStyle::Kind::primary}, this);
    footer->addWidget(done_);
    column->addLayout(footer);
    connect(done_, &QAbstractButton::clicked, this, [this] {
        if (onDone_) onDone_();
    });
}

void WhatsNewSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ShellPalette::sidebar.resolve());  // the panel colour
}

void WhatsNewSheet::keyPressEvent(QKeyEvent* event) {
    if (isReturn(event)) {
        done_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

UnsupportedVersionView::UnsupportedVersionView(const UpdateNotices::Unsupported& notice, std::function<void()> onUpdate,
                                               QWidget* parent)
    : Themed<QWidget>(parent), onUpdate_(std::move(onUpdate)) {
    setObjectName(u"UnsupportedVersionView"_s);
    setFocusPolicy(Qt::StrongFocus);
    auto* outer = new QVBoxLayout(this);
    outer->addStretch();
    auto* holder = new QWidget(this);
    holder->setFixedWidth(columnWidth);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(32, 32, 32, 32);
    column->setSpacing(14);
    auto centred = [&](QWidget* w) { column->addWidget(w, 0, Qt::AlignHCenter); };
    centred(new KitLabel(u"YOU ARE ON "_s + notice.running, kKicker, ShellPalette::muted, holder));
    auto* title = wrappedLabel(u"This version can no longer sync"_s, ShellFont::title, ShellPalette::ink, holder);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    auto* body = wrappedLabel(u"Your tasks are safe on the server. Install "_s + notice.minimum +
                             u" or later to keep working, it takes under a minute."_s,
                         ShellFont::body, ShellPalette::muted, holder);
    body->setAlignment(Qt::AlignHCenter);
    column->addWidget(body);
    update_ = new ShellButton(notice.canRestart ? u"Install and restart"_s : u"Install the update"_s, QString(),
                              {ShellButtonStyle::Kind::primary}, holder);
    update_->setControlSize(ControlSize::large);
    centred(update_);
    const QString host = WebConfig::current().page(u"/download"_s).host();
    centred(pageLink(u"Or download it from "_s + host, u"/download"_s, holder));
    // Wrapped lines need their height for the column's fixed width.
    holder->setFixedHeight(column->totalHeightForWidth(columnWidth));
    outer->addWidget(holder, 0, Qt::AlignHCenter);
    outer->addStretch();
    connect(update_, &QAbstractButton::clicked, this, [this] {
        if (onUpdate_) onUpdate_();
    });
}

void UnsupportedVersionView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ShellPalette::surface.resolve());
}

void UnsupportedVersionView::keyPressEvent(QKeyEvent* event) {
    if (isReturn(event)) {
        update_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace velmora
