#include "shell/search_panel_host.h"

#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

#include "shell/task_inspector_dialog.h"
#include "ui/palette.h"
#include "ui/spinner.h"
#include "ui/typography.h"

namespace velmora {

std::optional<SideResultsPlacement> SideResultsPlacement::in(QSize window, bool foldedWanted) {
    const int dialogWidth = std::min(window.width() - dialogMargin, TaskInspectorDialog::largestWidth);
    const int dialogHeight = std::min(window.height() - dialogMargin, TaskInspectorDialog::largestHeight);
    const int side = (window.width() - dialogWidth) / 2 - gap;
    const int fullX = side - fullWidth;
    SideResultsPlacement placement;
    placement.canUnfold = fullX >= edge;
    placement.y = (window.height() - dialogHeight) / 2;
    if (!foldedWanted && placement.canUnfold) {
        placement.x = fullX;
        return placement;
    }
    placement.folded = true;
    placement.x = side - foldedWidth;
    if (placement.x < edge) return std::nullopt;
    return placement;
}

SearchWaitingCard::SearchWaitingCard(QWidget* parent) : Themed<QWidget>(parent) {
    setObjectName(QStringLiteral("SearchWaitingCard"));
    setFixedSize(560, 180);
    auto* column = new QVBoxLayout(this);
    column->setSpacing(10);
    column->addStretch();
    auto* spinner = new Spinner(this, SpinnerStyle::mini);
    spinner->setColor(ShellPalette::muted);
    column->addWidget(spinner, 0, Qt::AlignHCenter);
    auto* label = new KitLabel(text, ShellFont::body, ShellPalette::muted, this);
    label->setAlignment(Qt::AlignHCenter);
    column->addWidget(label);
    column->addStretch();
}

void SearchWaitingCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ShellPalette::sidebar.resolve());
}

}  // namespace velmora
