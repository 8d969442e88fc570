#include "tasks/task_takes_picker.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "capture/typed_time.h"
#include "models/clock_text.h"
#include "tasks/picker_kit.h"
#include "ui/palette.h"
#include "ui/symbol_view.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

class PaperNote : public Themed<QWidget> {
public:
    explicit PaperNote(QWidget* parent) : Themed<QWidget>(parent) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(10, 10, 10, 10);
        row->setSpacing(8);
        row->addWidget(new SymbolView(u"scope"_s, 12, ShellPalette::blue, FontWeight::semibold, this));
        auto* text = new KitLabel(u"Focus runs this long, and Book time books the same."_s, ShellFont::callout, ShellPalette::ink, this);
        text->setWordWrap(true);
        row->addWidget(text, 1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ShellPalette::paper.resolve());
        p.drawRoundedRect(QRectF(rect()), 10, 10);
    }
};

}  // namespace

std::optional<QString> TaskTakesPicker::progressText(std::optional<qint64> estimate, qint64 minutesIn) {
    if (minutesIn <= 0) return std::nullopt;
    const QString done = minutesShortText(minutesIn);
    if (!estimate) return done + u" in so far"_s;
    const qint64 left = *estimate - minutesIn;
    if (left <= 0) return done + u" done"_s;
    return done + u" done, "_s + minutesShortText(left) + u" to go"_s;
}

TaskTakesPicker::TaskTakesPicker(std::optional<qint64> minutes, qint64 minutesIn, QList<qint64> presets, QWidget* parent)
    : Themed<QWidget>(parent), minutes_(minutes) {
    setFixedWidth(330);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);

    auto* heading = new QHBoxLayout;
    heading->addWidget(new TaskSheetHeading(u"How long"_s, std::nullopt, this));
    heading->addStretch(1);
    heading->addSpacing(8);
    if (const auto progress = progressText(minutes_, minutesIn)) {
        heading->addWidget(new KitLabel(*progress, TextStyle::inter(11.5, FontWeight::medium), ShellPalette::muted, this));
    }
    column->addLayout(heading);

    auto* grid = new QGridLayout;
    grid->setSpacing(8);
    for (qsizetype i = 0; i < presets.size(); ++i) {
        const qint64 preset = presets.at(i);
        auto* key = new InkKey(minutesShortText(preset), minutes_ == preset, 36, this);
        grid->addWidget(key, int(i / 4), int(i % 4));
        connect(key, &QAbstractButton::clicked, this, [this, preset] { choose(preset); });
    }
    for (int c = 0; c < 4; ++c) grid->setColumnStretch(c, 1);
    column->addLayout(grid);

    field_ = new PickerField(u"Or type it: 50m, 1h 20m"_s, u"pencil"_s, this);
    connect(field_, &PickerField::submitted, this, &TaskTakesPicker::submitTyped);
    column->addWidget(field_);
    column->addWidget(new PaperNote(this));
    if (minutes_) {
        auto* none = new QuietLink(u"No estimate"_s, this);
        connect(none, &QAbstractButton::clicked, this, [this] { choose(std::nullopt); });
        column->addWidget(none, 0, Qt::AlignLeft);
    }
}

void TaskTakesPicker::choose(std::optional<qint64> minutes) {
    minutes_ = minutes;
    emit minutesChosen(minutes);
    emit closeRequested();
}

void TaskTakesPicker::submitTyped() {
    const auto length = TypedTime::length(field_->text());
    if (!length) {
        field_->setFeedback(u"Not a length yet. Try: 50m, or 1h 20m"_s, true);
        return;
    }
    choose(*length);
}

}  // namespace velmora
