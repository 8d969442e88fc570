#include "shell/app_sidebar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "shell/outside_link.h"
#include "ui/key_hint.h"
#include "ui/logo.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/symbols.h"
#include "ui/typography.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

constexpr double rowHeight = 30;
constexpr double rowRadius = 9;
constexpr double rowPadding = 9;
constexpr double iconFrame = 18;
constexpr double iconPoints = 13;
constexpr double iconSpacing = 10;

// A 1-point line in the hairline colour, with room above and below.
class HairlineRule : public Themed<QWidget> {
public:
    explicit HairlineRule(double margin, QWidget* parent = nullptr) : Themed<QWidget>(parent), margin_(margin) {
        setFixedHeight(int(1 + 2 * margin));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRectF(0, margin_, width(), 1), ShellPalette::line.resolve());
    }

private:
    double margin_;
};

// The header: the mark, "Velmora", and a hairline along its bottom edge.
class SidebarHeader : public Themed<QWidget> {
public:
    explicit SidebarHeader(QWidget* parent = nullptr) : Themed<QWidget>(parent) {
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(18, 2, 18, 12);
        layout->setSpacing(9);
        layout->addWidget(new LogoMark(24, false, this));
        auto* name = new KitLabel(u"Velmora"_s, TextStyle::inter(17, FontWeight::bold).tracked(-0.3), ShellPalette::ink, this);
        layout->addWidget(name);
        layout->addStretch();
        setAccessibleName(u"Velmora"_s);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRectF(0, height() - 1, width(), 1), ShellPalette::line.resolve());
    }
};

}  // namespace

SidebarRow::SidebarRow(const QString& title, const QString& icon, std::optional<QString> shortcut, bool isLink, QWidget* parent)
    : Themed<QAbstractButton>(parent), icon_(icon), shortcut_(std::move(shortcut)), isLink_(isLink) {
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (shortcut_) hint_ = new KeyHint(*shortcut_, this);
    if (isLink_) setToolTip(u"Opens in your browser"_s);
    connect(&state_, &InteractionState::changed, this, qOverload<>(&QWidget::update));
}

void SidebarRow::setOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    // A lit row reads as selected to assistive technology.
    setAccessibleDescription(on ? u"selected"_s : QString());
    update();
}

QSize SidebarRow::sizeHint() const { return QSize(180, int(rowHeight)); }

void SidebarRow::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    if (!hint_) return;
    const QSize size = hint_->sizeHint();
    hint_->setGeometry(int(width() - rowPadding - size.width()), (height() - size.height()) / 2, size.width(), size.height());
}

void SidebarRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    const bool lit = isOn_ && !isLink_;
    if (lit) {
        fillRoundedRect(p, box, CornerRadii::all(rowRadius), ShellPalette::wash);
    } else if (state_.hovered()) {
        fillRoundedRect(p, box, CornerRadii::all(rowRadius), ShellPalette::wash.opacity(0.6));
    }
    const Color content = lit || state_.hovered() ? ShellPalette::ink : ShellPalette::muted;
    const QColor color = content.resolve();
    Symbols::paintCentered(p, QRectF(rowPadding, 0, iconFrame, box.height()), icon_, iconPoints, color);
    double trailing = rowPadding;
    if (hint_) trailing += hint_->sizeHint().width() + 4;
    if (isLink_) {
        const QRectF arrow(box.width() - rowPadding - 12, 0, 12, box.height());
        Symbols::paintCentered(p, arrow, u"arrow.up.right"_s, 9, ShellPalette::ink.opacity(0.45).resolve(), FontWeight::semibold);
        trailing += 16;
    }
    const double textLeft = rowPadding + iconFrame + iconSpacing;
    const QRectF textBox(textLeft, 0, box.width() - textLeft - trailing, box.height());
    p.setPen(color);
    const TextStyle style = ShellFont::body.weighted(lit ? FontWeight::semibold : FontWeight::medium);
    drawTextInRect(p, textBox, Qt::AlignLeft | Qt::AlignVCenter, style, text());
}

AppSidebar::AppSidebar(QWidget* footer, QWidget* parent) : Themed<QWidget>(parent) {
    setObjectName(u"AppSidebar"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 10, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new SidebarHeader(this));

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget(scroll);
    list->setAutoFillBackground(false);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(10, 8, 10, 12);
    rows->setSpacing(1);
    mainRows_ = new QVBoxLayout;
    mainRows_->setContentsMargins(0, 0, 0, 0);
    mainRows_->setSpacing(1);
    rows->addLayout(mainRows_);

    rows->addWidget(new HairlineRule(10, list));
    auto* heading = new KitLabel(u"Workspace"_s.toUpper(), ShellFont::caption2.weighted(FontWeight::bold).tracked(0.9),
                                 ShellPalette::muted, list);
    heading->setContentsMargins(10, 0, 10, 4);
    rows->addWidget(heading);
    for (const AppSection& section : AppSection::workspaceSections()) {
        auto* row = new SidebarRow(section.title(), section.icon(), sectionShortcutKey(section), false, list);
        connect(row, &QAbstractButton::clicked, this, [this, section] { emit sectionChosen(section); });
        rows->addWidget(row);
        rows_.append({section, row});
    }
    whatsNew_ = new SidebarRow(u"What's new"_s, u"sparkles"_s, std::nullopt, true, list);
    connect(whatsNew_, &QAbstractButton::clicked, this, [] { openOutsideLink(releaseNotesAddress()); });
    rows->addWidget(whatsNew_);
    rows->addStretch();
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);
    if (footer) {
        footer->setParent(this);
        layout->addWidget(footer);
    }
    rebuildRows();
}

void AppSidebar::rebuildRows() {
    for (auto it = rows_.begin(); it != rows_.end();) {
        if (mainRows_->indexOf(it->second) >= 0) {
            it->second->deleteLater();
            mainRows_->removeWidget(it->second);
            it = rows_.erase(it);
        } else {
            ++it;
        }
    }
    int index = 0;
    for (const AppSection& section : AppSection::sidebarSections()) {
        if (section == AppSection::reports && !showsReports_) continue;
        auto* row = new SidebarRow(section.title(), section.icon(), sectionShortcutKey(section), false);
        connect(row, &QAbstractButton::clicked, this, [this, section] { emit sectionChosen(section); });
        mainRows_->insertWidget(index, row);
        rows_.insert(index, {section, row});
        ++index;
    }
    setSection(shown_);
}

void AppSidebar::setSection(const AppSection& shown) {
    shown_ = shown;
    const std::optional<AppSection> lit = sidebarHighlight(shown);
    for (const auto& [section, row] : std::as_const(rows_)) row->setOn(lit && *lit == section);
}

void AppSidebar::setShowsReports(bool shows) {
    if (shows == showsReports_) return;
    showsReports_ = shows;
    rebuildRows();
}

QList<SidebarRow*> AppSidebar::sectionRows() const {
    QList<SidebarRow*> list;
    for (const auto& entry : rows_) list << entry.second;
    return list;
}

SidebarRow* AppSidebar::rowFor(const AppSection& section) const {
    for (const auto& [candidate, row] : rows_) {
        if (candidate == section) return row;
    }
    return nullptr;
}

void AppSidebar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ShellPalette::sidebar.resolve());
    // The column's edge against the detail column.
    p.fillRect(QRectF(width() - 1, 0, 1, height()), ShellPalette::line.resolve());
}

}  // namespace velmora
