#include "ui/labeled_field.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/palette.h"

namespace velmora {

LabeledField::LabeledField(const QString& label, const std::optional<QString>& hint, QWidget* content, QWidget* parent)
    : Themed<QWidget>(parent), label_(new KitLabel(label, ShellFont::headline, ShellPalette::ink, this)), content_(content) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(spacing));
    auto* header = new QHBoxLayout;
    header->setSpacing(int(headerSpacing));
    header->addWidget(label_, 0, Qt::AlignVCenter);
    if (hint) {
        hint_ = new KitLabel(*hint, ShellFont::callout, ShellPalette::muted, this);
        header->addWidget(hint_, 0, Qt::AlignVCenter);
    }
    header->addStretch(1);
    column->addLayout(header);
    column->addWidget(content, 0, Qt::AlignLeft);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

}  // namespace velmora
