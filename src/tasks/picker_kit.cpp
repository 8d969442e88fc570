#include "tasks/picker_kit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "ui/palette.h"
#include "ui/symbol_view.h"
#include "ui/tokens.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

constexpr TextStyle headingStyle = TextStyle::inter(11, FontWeight::heavy).tracked(1.5);
constexpr TextStyle badgeStyle = TextStyle::inter(10, FontWeight::heavy);
constexpr TextStyle pickerHeadingStyle = TextStyle::inter(10, FontWeight::bold).tracked(1.4);
constexpr TextStyle fieldStyle = TextStyle::inter(14, FontWeight::semibold);
constexpr TextStyle feedbackStyle = TextStyle::inter(11.5, FontWeight::semibold);
constexpr TextStyle keyStyle = TextStyle::inter(13, FontWeight::bold);
constexpr TextStyle quietStyle = TextStyle::inter(12.5, FontWeight::semibold);
constexpr double keyRadius = 10;
constexpr double rowRadius = 9;
constexpr double fieldHeight = 38;
constexpr double fieldInset = 11;

QPainterPath rounded(const QRectF& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

}  // namespace

void showRows(QLayout* layout) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* widget = item->widget()) widget->show();
        if (QLayout* inner = item->layout()) showRows(inner);
    }
}

TaskSheetHeading::TaskSheetHeading(const QString& text, std::optional<qint64> count, QWidget* parent)
    : Themed<QWidget>(parent), text_(text), count_(count) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void TaskSheetHeading::setCount(std::optional<qint64> count) {
    count_ = count;
    updateGeometry();
    update();
}

QString TaskSheetHeading::shownText() const { return text_.toUpper(); }

std::optional<QString> TaskSheetHeading::badgeText() const {
    if (!count_ || *count_ < 1) return std::nullopt;
    return QString::number(*count_);
}

QSize TaskSheetHeading::sizeHint() const {
    double width = headingStyle.metrics().horizontalAdvance(shownText()) + shownText().size() * headingStyle.tracking;
    if (const auto badge = badgeText()) width += Spacing::m + badgeStyle.metrics().horizontalAdvance(*badge) + 14;
    return QSize(int(std::ceil(width)) + 2, int(std::ceil(headingStyle.metrics().height())) + 2);
}

void TaskSheetHeading::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = headingStyle.font();
    font.setLetterSpacing(QFont::AbsoluteSpacing, headingStyle.tracking);
    p.setFont(font);
    p.setPen(ShellPalette::ink.resolve());
    const QString shown = shownText();
    const double textWidth = QFontMetricsF(font).horizontalAdvance(shown);
    p.drawText(QRectF(0, 0, textWidth + 2, height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
    if (const auto badge = badgeText()) {
        const double w = badgeStyle.metrics().horizontalAdvance(*badge) + 14;
        const double h = badgeStyle.metrics().height() + 2;
        const QRectF pill(textWidth + Spacing::m, (height() - h) / 2, w, h);
        p.setPen(Qt::NoPen);
        p.setBrush(ShellPalette::ink.resolve());
        p.drawRoundedRect(pill, h / 2, h / 2);
        p.setFont(badgeStyle.font());
        p.setPen(ShellPalette::paper.resolve());
        p.drawText(pill, Qt::AlignCenter, *badge);
    }
}

PickerHeading::PickerHeading(const QString& text, QWidget* parent)
    : KitLabel(text.toUpper(), pickerHeadingStyle, ShellPalette::muted, parent) {
    QFont f = pickerHeadingStyle.font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, pickerHeadingStyle.tracking);
    setFont(f);
    setTextFormat(Qt::PlainText);
}

PickerField::PickerField(const QString& placeholder, const QString& systemImage, QWidget* parent) : Themed<QWidget>(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    box_ = new QWidget(this);
    box_->setFixedHeight(int(fieldHeight));
    auto* row = new QHBoxLayout(box_);
    row->setContentsMargins(int(fieldInset), 0, int(fieldInset), 0);
    row->setSpacing(int(Spacing::m));
    row->addWidget(new SymbolView(systemImage, 12, ShellPalette::ink, FontWeight::semibold, box_));
    edit_ = new QLineEdit(box_);
    edit_->setFrame(false);
    edit_->setPlaceholderText(placeholder);
    edit_->setFont(fieldStyle.font());
    edit_->setAttribute(Qt::WA_MacShowFocusRect, false);
    edit_->setStyleSheet(u"QLineEdit { background: transparent; border: none; }"_s);
    row->addWidget(edit_, 1);
    returnHint_ = new KitLabel(u"↵"_s, ShellFont::caption, ShellPalette::muted, box_);
    returnHint_->setContentsMargins(5, 0, 5, 0);
    returnHint_->setVisible(false);
    row->addWidget(returnHint_);
    column->addWidget(box_);
    message_ = new KitLabel(QString(), feedbackStyle, ShellPalette::ink, this);
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    message_->setVisible(false);
    column->addWidget(message_);

    connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        returnHint_->setVisible(!text.isEmpty());
        emit textEdited(text);
    });
    connect(edit_, &QLineEdit::returnPressed, this, &PickerField::submitted);
}

QString PickerField::text() const { return edit_->text(); }
void PickerField::setText(const QString& text) {
    if (edit_->text() != text) edit_->setText(text);
}
bool PickerField::showsReturnHint() const { return !returnHint_->isHidden(); }

void PickerField::setFeedback(std::optional<QString> feedback, bool isError) {
    feedback_ = std::move(feedback);
    feedbackIsError_ = isError;
    message_->setVisible(feedback_.has_value());
    message_->setText(feedback_.value_or(QString()));
    message_->setColor(isError ? ShellPalette::coral : ShellPalette::ink);
}

void PickerField::paletteChanged() {
    setTextColor(edit_, ShellPalette::ink);
    QPalette palette = edit_->palette();
    palette.setColor(QPalette::PlaceholderText, ShellPalette::muted.resolve());
    edit_->setPalette(palette);
}

void PickerField::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(box_->geometry()).adjusted(1, 1, -1, -1);
    p.setPen(QPen(ShellPalette::ink.resolve(), Stroke::card));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, keyRadius, keyRadius);
    if (!returnHint_->isHidden()) {
        p.setPen(QPen(ShellPalette::line.resolve(), Stroke::hairline));
        p.drawRoundedRect(QRectF(returnHint_->geometry()).translated(box_->pos()).adjusted(0.5, 4.5, -0.5, -4.5), 4, 4);
    }
}

InkKey::InkKey(const QString& title, bool isOn, double height, QWidget* parent)
    : Themed<QAbstractButton>(parent), isOn_(isOn), height_(height) {
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&state_, &InteractionState::changed, this, qOverload<>(&QWidget::update));
}

void InkKey::setOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    update();
}

QSize InkKey::sizeHint() const {
    return QSize(int(keyStyle.metrics().horizontalAdvance(text())) + 20, int(std::max(height_, keyStyle.metrics().height() + 8)));
}
QSize InkKey::minimumSizeHint() const { return QSize(int(keyStyle.metrics().horizontalAdvance(text())) + 8, int(height_)); }

void InkKey::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    const Color fill = isOn_ ? ShellPalette::ink : (state_.hovered() ? ShellPalette::wash : ShellPalette::surface);
    p.setPen(QPen(ShellPalette::ink.resolve(), Stroke::card));
    p.setBrush(fill.resolve());
    p.drawRoundedRect(r, keyRadius, keyRadius);
    p.setFont(keyStyle.font());
    p.setPen((isOn_ ? ShellPalette::paper : ShellPalette::ink).resolve());
    p.drawText(rect(), Qt::AlignCenter, text());
}

QuietLink::QuietLink(const QString& title, QWidget* parent) : Themed<QAbstractButton>(parent) {
    setText(title);
    setCursor(Qt::PointingHandCursor);
    connect(&state_, &InteractionState::changed, this, qOverload<>(&QWidget::update));
}

QSize QuietLink::sizeHint() const {
    return QSize(int(std::ceil(quietStyle.metrics().horizontalAdvance(text()))) + 2, int(std::ceil(quietStyle.metrics().height())) + 2);
}

void QuietLink::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(quietStyle.font());
    p.setPen(ShellPalette::muted.opacity(state_.pressed() ? 0.6 : 1.0).resolve());
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
}

QuickRowButton::QuickRowButton(QWidget* parent) : Themed<QAbstractButton>(parent) {
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&state_, &InteractionState::changed, this, qOverload<>(&QWidget::update));
}

void QuickRowButton::seal() {
    for (QWidget* child : findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void QuickRowButton::setChosen(bool chosen) {
    if (chosen == chosen_) return;
    chosen_ = chosen;
    update();
}

QSize QuickRowButton::sizeHint() const { return row_->sizeHint(); }
QSize QuickRowButton::minimumSizeHint() const { return row_->minimumSize(); }

void QuickRowButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    if (chosen_) {
        p.setBrush(ShellPalette::ink.resolve());
    } else if (state_.hovered() || state_.pressed()) {
        p.setBrush(ShellPalette::wash.resolve());
    } else {
        return;
    }
    p.drawPath(rounded(QRectF(rect()), rowRadius));
}

}  // namespace velmora
