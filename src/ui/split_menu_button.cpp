#include "ui/split_menu_button.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/interaction_state.h"
#include "ui/key_hint.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/popover.h"
#include "ui/symbol_view.h"
#include "ui/symbols.h"
#include "ui/tokens.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

constexpr int kMenuSpacing = 2;
constexpr int kMenuPadding = 6;
constexpr QMargins kHeadingPadding(8, 4, 8, 2);
constexpr TextStyle kHeadingFont = ShellFont::caption2.weighted(FontWeight::bold).tracked(0.8);
constexpr int kRowSpacing = 10;
constexpr int kRowPadding = 8;
constexpr double kRowRadius = 9;
constexpr int kTileSide = 26;
constexpr double kTileIconSize = 12;
constexpr int kTextSpacing = 2;

// One row of the menu: a plain button with a wash background while hovered.
class SplitMenuRow : public QAbstractButton {
public:
    SplitMenuRow(const SplitMenuButton::Item& item, QWidget* parent) : QAbstractButton(parent) {
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(item.title);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(kRowPadding, kRowPadding, kRowPadding, kRowPadding);
        row->setSpacing(kRowSpacing);
        row->setAlignment(Qt::AlignTop);
        auto* tile = new IconTile(item.icon, this);
        row->addWidget(tile, 0, Qt::AlignTop);
        auto* text = new QVBoxLayout;
        text->setSpacing(kTextSpacing);
        text->addWidget(new KitLabel(item.title, ShellFont::body.weighted(FontWeight::semibold), ShellPalette::ink, this));
        auto* detail = new KitLabel(item.detail, ShellFont::callout, ShellPalette::muted, this);
        detail->setWordWrap(true);
        text->addWidget(detail);
        row->addLayout(text, 1);
        if (item.shortcut) row->addWidget(new KeyHint(*item.shortcut, this), 0, Qt::AlignTop);
        for (QWidget* child : findChildren<QWidget*>()) child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    bool isHovering() const { return state_.hovered(); }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!state_.hovered()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        fillRoundedRect(p, QRectF(rect()), CornerRadii::all(kRowRadius), ShellPalette::wash);
    }

private:
    class IconTile : public QWidget {
    public:
        IconTile(const QString& icon, QWidget* parent) : QWidget(parent), icon_(icon) { setFixedSize(kTileSide, kTileSide); }

    protected:
        void paintEvent(QPaintEvent*) override {
            QPainter p(this);
            p.setRenderHint(QPainter::Antialiasing);
            fillRoundedRect(p, QRectF(rect()), CornerRadii::all(Radius::iconTile), ShellPalette::wash);
            const double side = Symbols::sideFor(kTileIconSize);
            Symbols::paint(p, QRectF((width() - side) / 2, (height() - side) / 2, side, side), icon_, ShellPalette::ink.resolve(),
                           FontWeight::semibold);
        }

    private:
        QString icon_;
    };

    InteractionState state_{this};
};

}  // namespace

SplitMenuButton::SplitMenuButton(const QString& title, const QString& icon, ShellButtonStyle::Kind kind,
                                 std::optional<QString> heading, std::optional<QString> help, std::function<void()> primary,
                                 QList<Item> items, QWidget* parent)
    : Themed<QWidget>(parent), kind_(kind), heading_(std::move(heading)), primary_(std::move(primary)), items_(std::move(items)),
      main_(new ShellButton(title, icon, {kind, false, ShellButtonStyle::Corners::leading}, this)),
      chevron_(new ShellButton(QString(), u"chevron.down"_s, {kind, true, ShellButtonStyle::Corners::trailing}, this)),
      popover_(new Popover(chevron_, Popover::Behaviour::transient)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // Outlined parts share one border line.
    row->setSpacing(kind == ShellButtonStyle::Kind::outline ? -1 : 0);
    row->addWidget(main_);
    row->addWidget(chevron_);
    row->setSizeConstraint(QLayout::SetFixedSize);
    main_->setToolTip(help.value_or(QString()));
    chevron_->setSymbolLook(chevronSize, FontWeight::bold);
    chevron_->setLeadingRule(kind == ShellButtonStyle::Kind::primary ? ShellPalette::paper.opacity(ruleOpacityOnPrimary)
                                                                     : ShellPalette::line);
    chevron_->setAccessibleName(u"More ways to "_s + title.toLower());
    connect(main_, &QAbstractButton::clicked, this, [this] {
        if (primary_) primary_();
    });
    connect(chevron_, &QAbstractButton::clicked, this, &SplitMenuButton::toggle);
}

bool SplitMenuButton::isOpen() const { return popover_->isOpen(); }

void SplitMenuButton::toggle() {
    if (isOpen()) {
        popover_->dismiss();
        return;
    }
    buildMenu();
    popover_->open();
}

void SplitMenuButton::activate(int row) {
    if (row < 0 || row >= items_.size()) return;
    popover_->dismiss();
    if (items_[row].action) items_[row].action();
}

void SplitMenuButton::buildMenu() {
    auto* menu = new QWidget;
    menu->setFixedWidth(int(menuWidth));
    auto* column = new QVBoxLayout(menu);
    column->setContentsMargins(kMenuPadding, kMenuPadding, kMenuPadding, kMenuPadding);
    column->setSpacing(kMenuSpacing);
    if (heading_) {
        auto* heading = new KitLabel(heading_->toUpper(), kHeadingFont, ShellPalette::muted, menu);
        heading->setContentsMargins(kHeadingPadding);
        column->addWidget(heading);
    }
    for (int i = 0; i < items_.size(); ++i) {
        auto* row = new SplitMenuRow(items_[i], menu);
        connect(row, &QAbstractButton::clicked, this, [this, i] { activate(i); });
        column->addWidget(row);
    }
    menu->adjustSize();
    popover_->setContent(menu);
}

}  // namespace velmora
