#include "ui/search_field.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QtMath>

#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/symbol_view.h"
#include "ui/tokens.h"

namespace velmora {
using namespace Qt::StringLiterals;

const SearchFieldStyle SearchFieldStyle::filter{ShellPalette::inkFaint,
                                                FontWeight::regular,
                                                11,
                                                ShellPalette::inkFaint,
                                                10,
                                                u"Clear the search"_s,
                                                u"Clear the search"_s,
                                                8,
                                                5,
                                                std::nullopt,
                                                Radius::field,
                                                6,
                                                ShellFont::callout};
const SearchFieldStyle SearchFieldStyle::page{ShellPalette::muted,
                                              FontWeight::medium,
                                              11,
                                              ShellPalette::inkFaint,
                                              11,
                                              std::nullopt,
                                              u"Clear"_s,
                                              9,
                                              0,
                                              28,
                                              Radius::control,
                                              6,
                                              ShellFont::callout};

SearchField::SearchField(const SearchFieldStyle& style, const QString& prompt, double width, QWidget* parent)
    : Themed<QWidget>(parent), style_(style), field_(new QLineEdit(this)),
      clear_(new SymbolButton(u"xmark.circle.fill"_s, style.clearSize, style.clearColor, FontWeight::regular, this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(qRound(style_.horizontalPadding), qRound(style_.verticalPadding), qRound(style_.horizontalPadding),
                            qRound(style_.verticalPadding));
    row->setSpacing(qRound(style_.spacing));
    row->addWidget(new SymbolView(u"magnifyingglass"_s, style_.iconSize, style_.icon, style_.iconWeight, this), 0,
                   Qt::AlignVCenter);
    field_->setFrame(false);
    field_->setPlaceholderText(prompt);
    field_->setFont(style_.font.font());
    field_->setAttribute(Qt::WA_MacShowFocusRect, false);
    row->addWidget(field_, 1);
    clear_->setToolTip(style_.clearTooltip.value_or(QString()));
    clear_->setAccessibleName(style_.clearAccessibleName);
    row->addWidget(clear_, 0, Qt::AlignVCenter);
    setFixedWidth(qRound(width));
    if (style_.fixedHeight) setFixedHeight(qRound(*style_.fixedHeight));
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
        syncClear();
        emit textEdited(text);
    });
    connect(field_, &QLineEdit::textChanged, this, &SearchField::syncClear);
    connect(clear_, &QAbstractButton::clicked, this, [this] {
        field_->clear();
        emit textEdited(QString());
    });
    syncClear();
    paletteChanged();
}

QString SearchField::text() const { return field_->text(); }

void SearchField::setText(const QString& text) {
    if (field_->text() != text) field_->setText(text);
}

void SearchField::syncClear() { clear_->setVisible(!field_->text().isEmpty()); }

void SearchField::paletteChanged() {
    QPalette pal = field_->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, ShellPalette::ink.resolve());
    pal.setColor(QPalette::PlaceholderText, ShellPalette::muted.resolve());
    field_->setPalette(pal);
}

void SearchField::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const CornerRadii radii = CornerRadii::all(style_.radius);
    fillRoundedRect(p, QRectF(rect()), radii, ShellPalette::surface);
    strokeRoundedRectInside(p, QRectF(rect()), radii, ShellPalette::line, Stroke::hairline);
}

}  // namespace velmora
