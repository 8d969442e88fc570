#include "shell/neighbours/tour_views.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "shell/guided_tours.h"
#include "shell/tour_demo_task.h"
#include "shell/shell_kit.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/shell_button.h"
#include "ui/symbol_view.h"
#include "ui/tokens.h"
#include "ui/typography.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

void paintCard(QWidget* widget, const Color& fill) {
    QPainter p(widget);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(widget->rect()).adjusted(Stroke::hairline / 2, Stroke::hairline / 2, -Stroke::hairline / 2,
                                                        -Stroke::hairline / 2);
    fillRoundedRect(p, card, CornerRadii::all(Radius::card), fill);
    strokeRoundedRectInside(p, card, CornerRadii::all(Radius::card), ShellPalette::line, Stroke::hairline);
}

// The welcome's badge: the symbol on a soft square of the accent colour.
class Badge : public QWidget {
public:
    explicit Badge(QWidget* parent) : QWidget(parent) {
        setFixedSize(44, 44);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new SymbolView(u"sparkles"_s, 22, ShellPalette::accent, FontWeight::semibold, this), 0,
                          Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        fillRoundedRect(p, QRectF(rect()), CornerRadii::all(11), ShellPalette::accent.opacity(0.12));
    }
};

}  // namespace

// One capsule per beat: the current one wide, those up to it in the accent colour.
class TourProgress : public QWidget {
public:
    explicit TourProgress(QWidget* parent) : QWidget(parent) { setFixedHeight(4); }
    void set(int index, int count) {
        index_ = index;
        count_ = count;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        double x = 0;
        for (int i = 0; i < count_; ++i) {
            const double w = i == index_ ? 12 : 4;
            p.setBrush((i <= index_ ? ShellPalette::accent : ShellPalette::muted.opacity(0.25)).resolve());
            p.drawRoundedRect(QRectF(x, 0, w, 4), 2, 2);
            x += w + 3;
        }
    }

private:
    int index_ = 0;
    int count_ = 0;
};

WelcomeSheet::WelcomeSheet(std::function<void()> onTour, std::function<void()> onLater, QWidget* parent)
    : Themed<QWidget>(parent) {
    setObjectName(u"WelcomeSheet"_s);
    setFixedWidth(width);
    setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(14);
    column->addWidget(new Badge(this));
    column->addWidget(new KitLabel(u"Welcome to Velmora"_s, ShellFont::title, ShellPalette::ink, this));
    column->addWidget(wrappedLabel(u"This is where the team plans the work and then puts it on the calendar, in a day you can "
                              u"actually do. Take a minute and we will show you round. You can start the tour again "
                              u"whenever you like, from Settings."_s,
                              ShellFont::body, ShellPalette::muted, this));
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 4, 0, 0);
    later_ = new ShellButton(u"Maybe later"_s, QString(), {ShellButtonStyle::Kind::outline}, this);
    tour_ = new ShellButton(u"Show me round"_s, QString(), {ShellButtonStyle::Kind::primary}, this);
    row->addWidget(later_);
    row->addStretch();
    row->addWidget(tour_);
    column->addLayout(row);
    connect(tour_, &QAbstractButton::clicked, this, [onTour = std::move(onTour)] {
        if (onTour) onTour();
    });
    connect(later_, &QAbstractButton::clicked, this, [onLater = std::move(onLater)] {
        if (onLater) onLater();
    });
}

void WelcomeSheet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        tour_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

TourPanel::TourPanel(GuidedTours& tours, QWidget* parent) : Themed<QWidget>(parent), tours_(tours) {
    setObjectName(u"TourPanel"_s);
    setFixedWidth(width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    symbol_ = new SymbolView(u"calendar"_s, 11, ShellPalette::accent, FontWeight::semibold, this);
    label_ = new KitLabel(QString(), ShellFont::caption, ShellPalette::muted, this);
    counter_ = new KitLabel(QString(), ShellFont::caption2.tabular(), ShellPalette::muted, this);
    header->addWidget(symbol_);
    header->addWidget(label_);
    header->addStretch();
    header->addWidget(counter_);
    column->addLayout(header);
    title_ = wrappedLabel(QString(), ShellFont::title3, ShellPalette::ink, this);
    text_ = wrappedLabel(QString(), ShellFont::body, ShellPalette::muted, this);
    sentence_ = wrappedLabel(TourDemoTask::sentence, ShellFont::body.monospaced(), ShellPalette::ink, this);
    column->addWidget(title_);
    column->addWidget(text_);
    column->addWidget(sentence_);
    progress_ = new TourProgress(this);
    column->addWidget(progress_);
    auto* buttons = new QHBoxLayout;
    skip_ = new ShellButton(u"Skip"_s, QString(), {ShellButtonStyle::Kind::ghost}, this);
    back_ = new ShellButton(u"Back"_s, QString(), {ShellButtonStyle::Kind::outline}, this);
    next_ = new ShellButton(u"Next"_s, QString(), {ShellButtonStyle::Kind::primary}, this);
    for (ShellButton* button : {skip_, back_, next_}) button->setControlSize(ControlSize::small);
    buttons->addWidget(skip_);
    buttons->addStretch();
    buttons->addWidget(back_);
    buttons->addWidget(next_);
    column->addLayout(buttons);
    connect(skip_, &QAbstractButton::clicked, this, [this] { tours_.finishTour(); });
    connect(back_, &QAbstractButton::clicked, this, [this] { tours_.back(); });
    connect(next_, &QAbstractButton::clicked, this, [this] { tours_.next(); });
    sync();
}

void TourPanel::sync() {
    const std::optional<TourBeat> beat = tours_.currentBeat();
    if (!beat) return;
    const qsizetype count = tours_.beats().size();
    symbol_->setName(beat->section.icon());
    label_->setText(tours_.heading().value_or(beat->section.title()).toUpper());
    counter_->setText(QString::number(tours_.tourIndex() + 1) + u" of "_s + QString::number(count));
    title_->setText(beat->title);
    text_->setText(beat->text);
    sentence_->setVisible(beat->act && beat->act->kind == TourAct::Kind::createDemoTask);
    progress_->set(tours_.tourIndex(), int(count));
    back_->setEnabled(tours_.tourIndex() > 0);
    next_->setText(tours_.tourIndex() + 1 == count ? u"Done"_s : u"Next"_s);
    adjustSize();
}

void TourPanel::paintEvent(QPaintEvent*) { paintCard(this, ShellPalette::surface); }

SidebarChecklist::SidebarChecklist(bool tourDone, std::function<void()> onStartTour, std::function<void()> onDismiss,
                                   QWidget* parent)
    : Themed<QWidget>(parent) {
    setObjectName(u"SidebarChecklist"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 10, 10);
    column->setSpacing(8);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(new KitLabel(u"Get started"_s, ShellFont::body.sized(11).weighted(FontWeight::semibold),
                                   ShellPalette::ink, this));
    header->addStretch();
    auto* dismiss = new SymbolButton(u"xmark"_s, 9, ShellPalette::muted, FontWeight::semibold, this);
    dismiss->setHitSide(18);
    dismiss->setToolTip(u"Hide this"_s);
    dismiss->setAccessibleName(u"Dismiss checklist"_s);
    header->addWidget(dismiss);
    column->addLayout(header);
    auto* step = new ShellButton(u"Take the tour"_s, tourDone ? u"checkmark.circle.fill"_s : u"signpost.right"_s,
                                 {ShellButtonStyle::Kind::ghost}, this);
    step->setControlSize(ControlSize::small);
    step->setToolTip(u"A quick walk round the app."_s);
    column->addWidget(step, 0, Qt::AlignLeft);
    connect(step, &QAbstractButton::clicked, this, [onStartTour = std::move(onStartTour)] {
        if (onStartTour) onStartTour();
    });
    connect(dismiss, &QAbstractButton::clicked, this, [onDismiss = std::move(onDismiss)] {
        if (onDismiss) onDismiss();
    });
}

void SidebarChecklist::paintEvent(QPaintEvent*) { paintCard(this, ShellPalette::surface); }

}  // namespace velmora
