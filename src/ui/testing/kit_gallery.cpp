#include "ui/testing/kit_gallery.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QSplitter>
#include <QVBoxLayout>

#include "foundation/web_config.h"
#include "models/calendar_identity.h"
#include "ui/avatar_view.h"
#include "ui/brand_artwork.h"
#include "ui/calendar_marks.h"
#include "ui/chip_menu.h"
#include "ui/dialog_frame.h"
#include "ui/done_signs.h"
#include "ui/dotted_paper.h"
#include "ui/file_actions_menu.h"
#include "ui/file_kind_icon.h"
#include "ui/flow_row.h"
#include "ui/image_thumbnail.h"
#include "ui/key_hint.h"
#include "ui/labeled_field.h"
#include "ui/logo.h"
#include "ui/member_picker.h"
#include "ui/mini_avatar.h"
#include "ui/opaque_sidebar.h"
#include "ui/page_header.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/project_kicker.h"
#include "ui/remote_file_actions.h"
#include "ui/search_field.h"
#include "ui/segmented_choice.h"
#include "ui/shell_button.h"
#include "ui/shell_link.h"
#include "ui/sidebar_width_floor.h"
#include "ui/solid_shadow.h"
#include "ui/spinner.h"
#include "ui/split_menu_button.h"
#include "ui/symbol_view.h"
#include "ui/symbols.h"
#include "ui/today_room_row.h"
#include "ui/tokens.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

constexpr int kPageMargin = 28;
constexpr int kSectionSpacing = 26;
constexpr int kItemSpacing = 14;
constexpr int kPageWidth = 1180;

// A swatch of one palette token: a chip of the colour with the token's name under it.
class Swatch : public Themed<QWidget> {
public:
    static constexpr QSize size{112, 58};
    static constexpr double chipHeight = 34;
    static constexpr double nameGap = 4;

    Swatch(const QString& name, const Color& color, QWidget* parent) : Themed<QWidget>(parent), name_(name), color_(color) {
        setFixedSize(size);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF chip(0, 0, width(), chipHeight);
        fillRoundedRect(p, chip, CornerRadii::all(Radius::control), color_);
        strokeRoundedRectInside(p, chip, CornerRadii::all(Radius::control), ShellPalette::line, Stroke::hairline);
        p.setPen(ShellPalette::muted.resolve());
        const double top = chipHeight + nameGap;
        drawTextInRect(p, QRectF(0, top, width(), height() - top), Qt::AlignLeft | Qt::AlignVCenter, ShellFont::caption, name_);
    }

private:
    QString name_;
    Color color_;
};

// Something drawn by a function, at a fixed size.
class Drawing : public Themed<QWidget> {
public:
    Drawing(QSize size, std::function<void(QPainter&, const QRectF&)> draw, QWidget* parent)
        : Themed<QWidget>(parent), draw_(std::move(draw)) {
        setFixedSize(size);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        draw_(p, QRectF(rect()));
    }

private:
    std::function<void(QPainter&, const QRectF&)> draw_;
};

Profile person(const QString& name, const QString& email, const QString& id) {
    Profile p;
    p.id = QUuid::fromString(id);
    p.email = email;
    p.fullName = name;
    return p;
}

Profile teammate(const QString& name, const QString& id) {
    Profile p = person(name, u"ai@velmora.local"_s, id);
    p.kind = MemberKind::ai;
    return p;
}

}  // namespace

KitGallery::KitGallery(QWidget* parent) : QScrollArea(parent), page_(new QWidget) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    page_->setMinimumWidth(kPageWidth);
    auto* column = new QVBoxLayout(page_);
    column->setContentsMargins(kPageMargin, kPageMargin, kPageMargin, kPageMargin);
    column->setSpacing(kSectionSpacing);

    const auto section = [&](const QString& title) {
        sections_ << title;
        auto* box = new QWidget(page_);
        auto* inner = new QVBoxLayout(box);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->setSpacing(10);
        inner->addWidget(new KitLabel(title.toUpper(), ShellFont::caption2.weighted(FontWeight::bold).tracked(0.8), ShellPalette::muted, box));
        auto* flow = new FlowRow(kItemSpacing);
        inner->addLayout(flow);
        column->addWidget(box);
        return std::pair{box, flow};
    };

    // Palette and type.
    {
        auto [box, flow] = section(u"Palette"_s);
        const std::pair<const char*, Color> tokens[] = {
            {"ink", ShellPalette::ink},         {"inkFaint", ShellPalette::inkFaint}, {"muted", ShellPalette::muted},
            {"paper", ShellPalette::paper},     {"surface", ShellPalette::surface},   {"sidebar", ShellPalette::sidebar},
            {"line", ShellPalette::line},       {"hairline", ShellPalette::hairline}, {"wash", ShellPalette::wash},
            {"accent", ShellPalette::accent},   {"gold", ShellPalette::gold},         {"success", ShellPalette::success},
            {"warning", ShellPalette::warning}, {"blue", ShellPalette::blue},         {"violet", ShellPalette::violet},
            {"orange", ShellPalette::orange},   {"coral", ShellPalette::coral},       {"danger", ShellPalette::danger},
            {"inkFixed", ShellPalette::inkFixed}, {"paperFixed", ShellPalette::paperFixed}, {"red", ShellPalette::red},
            {"amber", ShellPalette::amber},     {"green", ShellPalette::green},       {"solidShadowInk", solidShadowInk},
            {"eventBlue", Color::eventBlue()},
        };
        for (const auto& [name, color] : tokens) flow->addWidget(new Swatch(QString::fromLatin1(name), color, box));
    }
    {
        auto [box, flow] = section(u"Type scale"_s);
        const std::pair<const char*, TextStyle> ramp[] = {
            {"title", ShellFont::title},       {"title2", ShellFont::title2},     {"title3", ShellFont::title3},
            {"headline", ShellFont::headline}, {"body", ShellFont::body},         {"callout", ShellFont::callout},
            {"subheadline", ShellFont::subheadline}, {"footnote", ShellFont::footnote}, {"caption", ShellFont::caption},
        };
        for (const auto& [name, style] : ramp) flow->addWidget(new KitLabel(QString::fromLatin1(name), style, ShellPalette::ink, box));
    }

    // Buttons.
    {
        auto [box, flow] = section(u"Buttons, links and key caps"_s);
        using K = ShellButtonStyle::Kind;
        for (const auto kind : {K::primary, K::outline, K::ghost}) {
            for (const auto size : {ControlSize::small, ControlSize::regular, ControlSize::large}) {
                auto* b = new ShellButton(kind == K::primary ? u"Add task"_s : kind == K::outline ? u"Share"_s : u"Later"_s,
                                          kind == K::primary ? u"plus"_s : QString(), {kind}, box);
                b->setControlSize(size);
                flow->addWidget(b);
            }
            flow->addWidget(new ShellButton(QString(), u"ellipsis"_s, {kind, true}, box));
        }
        auto* disabled = new ShellButton(u"Disabled"_s, QString(), {K::primary}, box);
        disabled->setEnabled(false);
        flow->addWidget(disabled);
        flow->addWidget(new ShellLink(u"A text link"_s, ShellFont::body, box));
        flow->addWidget(new KeyHint(u"k"_s, box));
        flow->addWidget(new KeyHint(u"⌘K"_s, box));
        flow->addWidget(new KeyHint(u"esc"_s, box));
        QList<SplitMenuButton::Item> items{
            {QUuid::createUuid(), u"Task"_s, u"Something to do, with a time if you like."_s, u"checkmark.square"_s, u"T"_s, {}},
            {QUuid::createUuid(), u"Focus block"_s, u"Keep an hour clear for deep work."_s, u"timer"_s, std::nullopt, {}},
        };
        flow->addWidget(new SplitMenuButton(u"Add"_s, u"plus"_s, K::primary, u"Add to the calendar"_s, u"Add a task"_s, {}, items, box));
        flow->addWidget(new SplitMenuButton(u"New"_s, u"plus"_s, K::outline, std::nullopt, std::nullopt, {}, items, box));
    }

    // Choices and fields.
    {
        auto [box, flow] = section(u"Choices and fields"_s);
        auto* ink = new SegmentedChoice({{u"day"_s, u"Day"_s, std::nullopt}, {u"week"_s, u"Week"_s, std::nullopt}, {u"month"_s, u"Month"_s, std::nullopt}},
                                        SegmentedChoice::Style::ink, box);
        ink->setSelection(u"week"_s);
        QObject::connect(ink, &SegmentedChoice::selectionAssigned, ink, &SegmentedChoice::setSelection);
        flow->addWidget(ink);
        auto* tabs = new SegmentedChoice({{1, u"Board"_s, u"square.grid.2x2"_s}, {2, u"List"_s, u"list.bullet"_s}, {3, u"Calendar"_s, u"calendar"_s}},
                                         SegmentedChoice::Style::tabs, box);
        tabs->setSelection(1);
        QObject::connect(tabs, &SegmentedChoice::selectionAssigned, tabs, &SegmentedChoice::setSelection);
        flow->addWidget(tabs);
        flow->addWidget(new FilterSearchField(u"Filter projects"_s, 200, box));
        auto* filled = new FilterSearchField(u"Filter"_s, 200, box);
        filled->setText(u"launch"_s);
        flow->addWidget(filled);
        flow->addWidget(new PageSearchField(u"Search meetings"_s, 220, box));
        flow->addWidget(new ChipMenu(u"Owner"_s, u"person"_s, false, std::nullopt, false, u"Filter by owner"_s, {}, box));
        flow->addWidget(new ChipMenu(u"Due this week"_s, u"calendar"_s, true, 150.0, false, std::nullopt, {}, box));
        auto* name = new QLineEdit(box);
        name->setPlaceholderText(u"Project name"_s);
        flow->addWidget(new LabeledField(u"Name"_s, u"shown to the team"_s, name, box));
        const QList<Profile> people{person(u"Ada Lovelace"_s, u"ada@velmora.local"_s, u"{6f1c1c38-0c0c-4e4f-9a8e-1d2c3b4a5f61}"_s),
                                    person(u"Grace Hopper"_s, u"grace@velmora.local"_s, u"{2a1b7c38-0c0c-4e4f-9a8e-1d2c3b4a5f62}"_s)};
        AiMember scout;
        scout.profileId = QUuid::fromString(u"{9b1c1c38-0c0c-4e4f-9a8e-1d2c3b4a5f63}"_s);
        scout.roleTitle = u"Research"_s;
        scout.profile = teammate(u"Scout"_s, scout.profileId.toString());
        auto* picker = new MemberPicker(people, {scout}, u"Nobody"_s, u"Owner"_s, box);
        picker->setSelection(scout.profileId);
        QObject::connect(picker, &MemberPicker::selectionAssigned, picker, &MemberPicker::setSelection);
        flow->addWidget(picker);
        flow->addWidget(new MemberPicker(people, {}, std::nullopt, u"Reviewer"_s, box));
    }

    // People.
    {
        auto [box, flow] = section(u"Avatars"_s);
        const Profile ada = person(u"Ada Lovelace"_s, u"ada@velmora.local"_s, u"{6f1c1c38-0c0c-4e4f-9a8e-1d2c3b4a5f61}"_s);
        const Profile grace = person(u"grace hopper"_s, u"grace@velmora.local"_s, u"{2a1b7c38-0c0c-4e4f-9a8e-1d2c3b4a5f64}"_s);
        Profile noName = person(QString(), u"kay@velmora.local"_s, u"{3a1b7c38-0c0c-4e4f-9a8e-1d2c3b4a5f65}"_s);
        Profile scout = teammate(u"Scout"_s, u"{9b1c1c38-0c0c-4e4f-9a8e-1d2c3b4a5f63}"_s);
        Profile builder = teammate(u"Builder"_s, u"{9b1c1c38-0c0c-4e4f-9a8e-1d2c3b4a5f66}"_s);
        builder.avatarUrl = WebConfig::current().webBaseAddress + u"/ai-faces/hardhat-free.png"_s;
        for (double size : {24.0, 36.0, 48.0}) {
            flow->addWidget(new AvatarView(std::nullopt, size, box));
            flow->addWidget(new AvatarView(ada, size, box));
            flow->addWidget(new AvatarView(grace, size, box));
            flow->addWidget(new AvatarView(noName, size, box));
            flow->addWidget(new AvatarView(scout, size, box));
            flow->addWidget(new AvatarView(builder, size, box));
        }
        flow->addWidget(new MiniAvatar(u"ana maria lopez"_s, std::nullopt, 32, false, box));
        flow->addWidget(new MiniAvatar(u"Helper"_s, std::nullopt, 32, true, box));
        flow->addWidget(new AiTag(box));
        for (AiFaceState state : {AiFaceState::free, AiFaceState::working, AiFaceState::waiting, AiFaceState::stuck, AiFaceState::done}) {
            auto* face = new AiFaceImage(*AiAvatarPreset::presetForKey(u"crown"_s), state, {}, box);
            face->setFixedSize(44, 44);
            flow->addWidget(face);
        }
    }

    // Brand.
    {
        auto [box, flow] = section(u"Brand"_s);
        flow->addWidget(new LogoMark(56, false, box));
        flow->addWidget(new LogoMark(56, true, box));
        flow->addWidget(new LogoLockup(30, false, box));
        flow->addWidget(new Drawing(QSize(180, 56), [](QPainter& p, const QRectF& r) {
                            fillRoundedRect(p, r, CornerRadii::all(Radius::card), ShellPalette::inkFixed);
                            p.save();
                            p.translate(12, (r.height() - 36) / 2);
                            auto lockup = LogoLockup::nameStyle(36);
                            LogoMark::paint(p, 36, true);
                            p.setPen(ShellPalette::paperFixed.resolve());
                            drawTextInRect(p, QRectF(36 + LogoLockup::spacing(36), 0, 140, 36), Qt::AlignLeft | Qt::AlignVCenter, lockup,
                                           u"Velmora"_s);
                            p.restore();
                        }, box));
        for (int day : {7, 10, 28}) {
            flow->addWidget(new Drawing(QSize(72, 72), [day](QPainter& p, const QRectF& r) {
                                p.scale(r.width() / 48, r.height() / 48);
                                drawDayPageMark(day, p);
                            }, box));
        }
    }

    // Today room and calendar marks.
    {
        auto [box, flow] = section(u"Today room and calendar"_s);
        auto* rows = new QWidget(box);
        auto* rowColumn = new QVBoxLayout(rows);
        rowColumn->setSpacing(8);
        rowColumn->addWidget(new TodayRoomRow({1, u"10:30 – 11:15"_s, u"Free until your 11:30 call"_s, u"BEST"_s, true, false}, rows));
        rowColumn->addWidget(new TodayRoomRow({2, u"Move “Weekly review”"_s, u"It goes to 16:00"_s, std::nullopt, false, false}, rows));
        rowColumn->addWidget(new TodayRoomRow({3, u"Client call"_s, u"Locked: other people are in it"_s, std::nullopt, false, true}, rows));
        rowColumn->addWidget(new TodayRoomStrip({540, 1080, 690, {{600, 660}, {840, 900}}, {{720, 750}}}, {{630, 675}}, 10, rows));
        rows->setFixedWidth(340);
        flow->addWidget(rows);
        for (TaskStatus status : {TaskStatus::todo, TaskStatus::inProgress, TaskStatus::review, TaskStatus::done})
            flow->addWidget(new BlockStatusRing(status, 20, box));
        auto* zone = new SlotZone(Color::eventBlue(), 8, box);
        zone->setFixedSize(120, 64);
        flow->addWidget(zone);
        flow->addWidget(new EventFaces(CalendarIdentity::faces({u"Ada"_s, u"grace"_s, u"Kay"_s, u"Lin"_s, u"Mo"_s}), Color::eventBlue(), 20, box));
        flow->addWidget(new ProjectKicker({QUuid(), u"Launch plan"_s, u"#2F5BEA"_s}, 11, ProjectKicker::Voice::tinted, true, [] {}, box));
        flow->addWidget(new ProjectKicker({QUuid(), u"No colour"_s, std::nullopt}, 11, ProjectKicker::Voice::ink, false, {}, box));
        flow->addWidget(new SaveStatusView(Autosave::State::saving(), box));
        flow->addWidget(new SaveStatusView(Autosave::State::saved(), box));
        flow->addWidget(new SaveStatusView(Autosave::State::failed(u"Couldn't save. Check your connection."_s), box));
    }

    // Done signs.
    {
        auto [box, flow] = section(u"Done signs"_s);
        flow->addWidget(new TaskTickMark(false, 20, box));
        flow->addWidget(new TaskTickMark(true, 20, box));
        auto* struck = new StruckTitle(u"Write the launch note"_s, ShellFont::body, ShellPalette::ink, box);
        struck->setStruck(true);
        flow->addWidget(struck);
        flow->addWidget(new TaskClearedLabel(box));
        auto* card = new TaskDoneCard(QDateTime::currentDateTimeUtc(), false, nullptr, box);
        card->setFixedWidth(460);
        flow->addWidget(card);
        auto* compact = new TaskDoneCard(std::nullopt, true, nullptr, box);
        compact->setFixedWidth(360);
        flow->addWidget(compact);
    }

    // Files.
    {
        auto [box, flow] = section(u"Files"_s);
        for (auto kind : {TaskFiles::Kind::pdf, TaskFiles::Kind::image, TaskFiles::Kind::sheet, TaskFiles::Kind::doc,
                          TaskFiles::Kind::video, TaskFiles::Kind::audio, TaskFiles::Kind::file, TaskFiles::Kind::link})
            flow->addWidget(new FileKindIcon(kind, 28, box));
        flow->addWidget(new FileKindIcon(TaskFiles::Kind::pdf, 56, box));
        flow->addWidget(new SmallRemoteThumbnail(QUrl(), 40, box));
        auto* actions = new RemoteFileActions(box);
        flow->addWidget(new FileActionsMenu(u"https://example.com/spec.pdf"_s, u"spec.pdf"_s, u"spec"_s, false, *actions, {}, box));
    }

    // Surfaces.
    {
        auto [box, flow] = section(u"Cards, dialogs and headers"_s);
        auto* card = new SolidShadowCard(SolidShadowCardStyle::modal, box);
        auto* cardColumn = new QVBoxLayout(card);
        cardColumn->setContentsMargins(22, 20, 22 + 10, 20 + 10);
        cardColumn->addWidget(new KitLabel(u"A card with a solid shadow"_s, ShellFont::headline, ShellPalette::ink, card));
        cardColumn->addWidget(new KitLabel(u"Ink border inside its edge, offset 10."_s, ShellFont::callout, ShellPalette::muted, card));
        flow->addWidget(card);
        auto* dialog = new DialogFrame(u"New project"_s, u"Projects gather tasks towards one result."_s, 360, 230, box);
        dialog->body()->addWidget(new KitLabel(u"The body scrolls; header and footer stay."_s, ShellFont::body, ShellPalette::ink, dialog));
        dialog->footer()->addWidget(new ShellButton(u"Cancel"_s, QString(), {ShellButtonStyle::Kind::outline}, dialog));
        dialog->footer()->addWidget(new ShellButton(u"Create"_s, QString(), {ShellButtonStyle::Kind::primary}, dialog));
        flow->addWidget(dialog);
        auto* header = new PageHeader(u"Projects"_s, u"Everything the team is working towards, by area."_s, box);
        header->actions()->addWidget(new ShellButton(u"New project"_s, u"plus"_s, {ShellButtonStyle::Kind::primary}, header));
        header->setFixedWidth(520);
        flow->addWidget(header);
        auto* splitter = new QSplitter(box);
        auto* sidebar = new QWidget(splitter);
        auto* sideColumn = new QVBoxLayout(sidebar);
        auto* backdrop = new OpaqueSidebar(ShellPalette::sidebar, sidebar);
        backdrop->lower();
        sideColumn->addWidget(new KitLabel(u"Sidebar"_s, ShellFont::headline, ShellPalette::ink, sidebar));
        sideColumn->addStretch(1);
        new SidebarWidthFloor(220, 240, sidebar);
        auto* content = new QWidget(splitter);
        auto* paper = new DottedPaper(22, ShellPalette::hairline, content);
        paper->setGeometry(0, 0, 400, 200);
        splitter->addWidget(sidebar);
        splitter->addWidget(content);
        splitter->setFixedSize(520, 140);
        QObject::connect(splitter, &QSplitter::splitterMoved, backdrop, [backdrop, sidebar] { backdrop->setGeometry(sidebar->rect()); });
        backdrop->setGeometry(0, 0, 240, 140);
        flow->addWidget(splitter);
        auto* spinner = new Spinner(box);
        flow->addWidget(spinner);
    }

    // Symbols.
    {
        auto [box, flow] = section(u"Symbols"_s);
        for (const QString& name : Symbols::names()) {
            auto* view = new SymbolView(name, 14, ShellPalette::ink, FontWeight::regular, box);
            view->setToolTip(name);
            flow->addWidget(view);
        }
    }
    column->addStretch(1);
    setWidget(page_);
}

}  // namespace velmora
