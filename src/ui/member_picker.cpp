#include "ui/member_picker.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtMath>

#include "foundation/web_config.h"
#include "stores/ai_face_store.h"
#include "ui/avatar_view.h"
#include "ui/interaction_state.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/popover.h"
#include "ui/symbol_view.h"
#include "ui/symbols.h"
#include "ui/tokens.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

constexpr double kRowSpacing = 8;
constexpr double kNameRoleSpacing = 5;
constexpr QMargins kRowPadding(8, 5, 8, 5);
constexpr QMargins kClosedPadding(8, 4, 8, 4);
constexpr double kClosedSpacing = 6;
constexpr double kListSpacing = 1;
constexpr int kListPadding = 5;
constexpr double kCheckSize = 10;
constexpr double kChevronSize = 8;
constexpr TextStyle kHeadingStyle = TextStyle::inter(9, FontWeight::bold).tracked(0.8);

// A name and, for a teammate with one, its role line beside it.
QWidget* nameRow(const QString& name, const std::optional<QString>& role, const TextStyle& font, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(kNameRoleSpacing));
    auto* name_ = new KitLabel(name, font, ShellPalette::ink, box);
    row->addWidget(name_, 1);
    if (role) row->addWidget(new KitLabel(*role, ShellFont::caption, ShellPalette::muted, box));
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    return box;
}

// One row of the list: a plain button with the row's label, a checkmark when marked.
class PickerRow : public QAbstractButton {
public:
    PickerRow(bool marked, QWidget* label, QWidget* avatar, QWidget* parent) : QAbstractButton(parent), marked_(marked) {
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(kRowPadding);
        row->setSpacing(int(kRowSpacing));
        if (avatar) row->addWidget(avatar, 0, Qt::AlignVCenter);
        row->addWidget(label, 1, Qt::AlignVCenter);
        if (marked) row->addWidget(new SymbolView(u"checkmark"_s, kCheckSize, ShellPalette::ink, FontWeight::bold, this));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!marked_) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        fillRoundedRect(p, QRectF(rect()), CornerRadii::all(Radius::tile), ShellPalette::wash);
    }

private:
    bool marked_;
};

}  // namespace

MemberPicker::MemberPicker(QList<Profile> people, QList<AiMember> aiMembers, std::optional<QString> noneLabel,
                           const QString& accessibilityLabel, QWidget* parent)
    : Themed<QAbstractButton>(parent), people_(std::move(people)), aiMembers_(std::move(aiMembers)),
      noneLabel_(std::move(noneLabel)), popover_(new Popover(this, Popover::Behaviour::transient)) {
    setAccessibleName(accessibilityLabel);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, &MemberPicker::toggle);
}

std::optional<QString> MemberPicker::roleLine(const AiMember& member) {
    const QString role = member.roleTitle.trimmed();
    if (role.isEmpty() || role == member.displayName()) return std::nullopt;
    return role;
}

const AiMember* MemberPicker::chosenTeammate() const {
    if (!selection_) return nullptr;
    for (const AiMember& m : aiMembers_)
        if (m.profileId == *selection_) return &m;
    return nullptr;
}

const Profile* MemberPicker::chosenPerson() const {
    if (!selection_) return nullptr;
    for (const Profile& p : people_)
        if (p.id == *selection_) return &p;
    return nullptr;
}

QString MemberPicker::noneText() const { return noneLabel_.value_or(u"Pick someone"_s); }

void MemberPicker::setSelection(const std::optional<QUuid>& selection) {
    selection_ = selection;
    updateGeometry();
    update();
    if (isOpen()) rebuildList();
}

bool MemberPicker::isOpen() const { return popover_->isOpen(); }

void MemberPicker::toggle() {
    if (isOpen()) {
        popover_->dismiss();
        return;
    }
    rebuildList();
    popover_->open();
}

void MemberPicker::choose(const std::optional<QUuid>& id) {
    emit selectionAssigned(id);
    popover_->dismiss();
}

QList<MemberPicker::Row> MemberPicker::rows() const {
    QList<Row> rows;
    const auto marked = [this](const std::optional<QUuid>& id) { return id == selection_; };
    if (noneLabel_) rows << Row{std::nullopt, *noneLabel_, marked(std::nullopt)};
    for (const Profile& p : people_) rows << Row{p.id, p.displayName(), marked(p.id)};
    if (!aiMembers_.isEmpty()) {
        const bool somethingAbove = noneLabel_ || !people_.isEmpty();
        rows << Row{std::nullopt, u"AI TEAMMATES"_s, false, true, somethingAbove ? 8.0 : 2.0};
        for (const AiMember& m : aiMembers_) rows << Row{m.profileId, m.displayName(), marked(m.profileId)};
    }
    return rows;
}

void MemberPicker::rebuildList() {
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(kListPadding, kListPadding, kListPadding, kListPadding);
    column->setSpacing(int(kListSpacing));
    const auto addRow = [&](const std::optional<QUuid>& id, QWidget* label, QWidget* avatar) {
        auto* row = new PickerRow(id == selection_, label, avatar, list);
        connect(row, &QAbstractButton::clicked, this, [this, id] { choose(id); });
        column->addWidget(row);
    };
    if (noneLabel_) addRow(std::nullopt, new KitLabel(*noneLabel_, ShellFont::body, ShellPalette::muted, list), nullptr);
    for (const Profile& p : people_)
        addRow(p.id, nameRow(p.displayName(), std::nullopt, ShellFont::body, list), new AvatarView(p, rowAvatar, list));
    if (!aiMembers_.isEmpty()) {
        auto* heading = new KitLabel(u"AI TEAMMATES"_s, kHeadingStyle, ShellPalette::muted, list);
        const bool somethingAbove = noneLabel_ || !people_.isEmpty();
        heading->setContentsMargins(8, somethingAbove ? 8 : 2, 8, 2);
        column->addWidget(heading);
        for (const AiMember& m : aiMembers_)
            addRow(m.profileId, nameRow(m.displayName(), roleLine(m), ShellFont::body, list), new AvatarView(m.profile, rowAvatar, list));
    }
    column->addStretch(1);
    scroll->setWidget(list);
    const int natural = list->sizeHint().height();
    scroll->setFixedSize(int(listWidth), std::min(int(listMaxHeight), natural));
    popover_->setContent(scroll);
}

QSize MemberPicker::sizeHint() const {
    const TextStyle& font = ShellFont::callout;
    double w = kClosedPadding.left() + kClosedPadding.right();
    if (const AiMember* m = chosenTeammate()) {
        w += closedAvatar + kClosedSpacing + textAdvance(font, m->displayName());
        if (const auto role = roleLine(*m)) w += kNameRoleSpacing + textAdvance(ShellFont::caption, *role);
    } else if (const Profile* p = chosenPerson()) {
        w += closedAvatar + kClosedSpacing + textAdvance(font, p->displayName());
    } else {
        w += textAdvance(font, noneText());
    }
    w += kClosedSpacing + 4 + Symbols::sideFor(kChevronSize);
    const double h = std::max(closedAvatar, QFontMetricsF(font.font()).height()) + kClosedPadding.top() + kClosedPadding.bottom();
    return QSize(qCeil(std::max(w, minimumWidth)), qCeil(h));
}

void MemberPicker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(rect());
    const CornerRadii radii = CornerRadii::all(Radius::tile);
    fillRoundedRect(p, body, radii, ShellPalette::surface);
    // A one-point stroke centred on the outline.
    p.strokePath(continuousRoundedRect(body.adjusted(0.5, 0.5, -0.5, -0.5), radii), QPen(ShellPalette::line.resolve(), 1));
    const QRectF content = body.marginsRemoved(QMarginsF(kClosedPadding));
    double x = content.left();
    const TextStyle& font = ShellFont::callout;
    const double chevron = Symbols::sideFor(kChevronSize);
    const double textRight = content.right() - chevron - 4;
    const auto drawAvatar = [&](const std::optional<Profile>& profile) {
        const QRectF box(x, content.center().y() - closedAvatar / 2, closedAvatar, closedAvatar);
        AvatarView::paint(p, box, AvatarContent::of(profile, AiFaceStore::shared(), WebConfig::current().webBaseAddress));
        x += closedAvatar + kClosedSpacing;
    };
    if (const AiMember* m = chosenTeammate()) {
        drawAvatar(m->profile);
        p.setPen(ShellPalette::ink.resolve());
        const QString name = m->displayName();
        drawTextInRect(p, QRectF(x, content.top(), textRight - x, content.height()), Qt::AlignLeft | Qt::AlignVCenter, font, name);
        if (const auto role = roleLine(*m)) {
            const double after = x + textAdvance(font, name) + kNameRoleSpacing;
            p.setPen(ShellPalette::muted.resolve());
            if (after < textRight)
                drawTextInRect(p, QRectF(after, content.top(), textRight - after, content.height()), Qt::AlignLeft | Qt::AlignVCenter,
                               ShellFont::caption, *role);
        }
    } else if (const Profile* person = chosenPerson()) {
        drawAvatar(*person);
        p.setPen(ShellPalette::ink.resolve());
        drawTextInRect(p, QRectF(x, content.top(), textRight - x, content.height()), Qt::AlignLeft | Qt::AlignVCenter, font,
                       person->displayName());
    } else {
        p.setPen(ShellPalette::muted.resolve());
        drawTextInRect(p, QRectF(x, content.top(), textRight - x, content.height()), Qt::AlignLeft | Qt::AlignVCenter, font,
                       noneText());
    }
    Symbols::paint(p, QRectF(content.right() - chevron, content.center().y() - chevron / 2, chevron, chevron),
                   u"chevron.up.chevron.down"_s, ShellPalette::muted.resolve(), FontWeight::bold);
}

}  // namespace velmora
