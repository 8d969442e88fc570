#include "tasks/task_people_picker.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

#include "capture/text_forms.h"
#include "models/blank_text.h"
#include "tasks/github_section_parts.h"
#include "tasks/picker_kit.h"
#include "ui/avatar_view.h"
#include "ui/palette.h"
#include "ui/symbol_view.h"
#include "ui/symbols.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

constexpr double pickerWidth = 290;
constexpr double listMaxHeight = 340;
constexpr qsizetype scrollingRows = 9;

// The box the search field sits in.
class SearchBox : public Themed<QWidget> {
public:
    using Themed<QWidget>::Themed;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ShellPalette::ink.resolve(), 2));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    }
};

// The check box at the end of a member row.
class CheckMark : public Themed<QWidget> {
public:
    CheckMark(bool on, QWidget* parent) : Themed<QWidget>(parent), on_(on) { setFixedSize(20, 20); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ShellPalette::ink.resolve(), 2));
        p.setBrush(on_ ? ShellPalette::ink.resolve() : QColor(Qt::transparent));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
        if (on_) Symbols::paint(p, QRectF(rect()).adjusted(4, 4, -4, -4), u"checkmark"_s, ShellPalette::paper.resolve(), FontWeight::heavy);
    }

private:
    bool on_;
};

// A ring drawn over an avatar, inside its edge.
class Ring : public Themed<QWidget> {
public:
    explicit Ring(QWidget* parent) : Themed<QWidget>(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(ShellPalette::ink.resolve(), 2));
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
};

// An avatar ringed in ink when the member is on the task.
QWidget* ringedAvatar(const std::optional<Profile>& profile, bool ringed, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setFixedSize(26, 26);
    (new AvatarView(profile, 26, box))->setGeometry(0, 0, 26, 26);
    if (ringed) (new Ring(box))->setGeometry(0, 0, 26, 26);
    return box;
}

bool lessByName(const QString& a, const QString& b) {
    // Code point order of the canonical forms: capitals before small letters, no locale. UTF-16
    // order would put characters beyond the first plane before U+E000…U+FFFF.
    const QList<uint> left = canonicalForm(a).toUcs4();
    const QList<uint> right = canonicalForm(b).toUcs4();
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

}  // namespace

QString TaskPeoplePicker::nameOf(const WorkspaceMember& member) { return member.profile ? member.profile->displayName() : QString(); }

QList<WorkspaceMember> TaskPeoplePicker::ordered(const People& people) {
    QSet<QUuid> assigned;
    for (const TaskAssignee& a : people.assignees) assigned.insert(a.userId);
    const auto rank = [&](const WorkspaceMember& m) {
        if (people.currentUserId && m.userId == *people.currentUserId) return 0;
        return assigned.contains(m.userId) ? 1 : 2;
    };
    QList<WorkspaceMember> members = people.members;
    std::stable_sort(members.begin(), members.end(), [&](const WorkspaceMember& a, const WorkspaceMember& b) {
        if (rank(a) != rank(b)) return rank(a) < rank(b);
        return lessByName(nameOf(a), nameOf(b));
    });
    return members;
}

bool TaskPeoplePicker::matches(const WorkspaceMember& member, const QString& query) {
    const QString q = lowerCased(trimBlanks(query));
    if (q.isEmpty()) return true;
    const QString needle = canonicalForm(q);
    const auto has = [&](const std::optional<QString>& text) { return text && canonicalForm(lowerCased(*text)).contains(needle); };
    if (member.profile && has(member.profile->displayName())) return true;
    if (has(member.nickname)) return true;
    return member.profile && has(member.profile->email);
}

QList<std::pair<TaskPeoplePicker::Place, QList<WorkspaceMember>>> TaskPeoplePicker::groups(const People& people, const QString& query) {
    QList<std::pair<Place, QList<WorkspaceMember>>> out;
    for (const Place& place : people.elsewhere) {
        QList<WorkspaceMember> found;
        for (const WorkspaceMember& m : place.newcomers) {
            if (matches(m, query)) found.append(m);
        }
        std::stable_sort(found.begin(), found.end(),
                         [](const WorkspaceMember& a, const WorkspaceMember& b) { return lessByName(nameOf(a), nameOf(b)); });
        if (!found.isEmpty()) out.append({place, found});
    }
    return out;
}

QString TaskPeoplePicker::tooltip(bool isOn, bool isSelf) {
    return (isOn ? u"Take "_s : u"Put "_s) + (isSelf ? u"yourself"_s : u"them"_s) + (isOn ? u" off this task"_s : u" on this task"_s);
}

TaskPeoplePicker::TaskPeoplePicker(People people, Actions actions, QWidget* parent)
    : Themed<QWidget>(parent), people_(std::move(people)), actions_(std::move(actions)) {
    setFixedWidth(int(pickerWidth));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);
    column->addWidget(new TaskSheetHeading(u"Who is on it"_s, std::nullopt, this));

    searchBox_ = new SearchBox(this);
    searchBox_->setFixedHeight(34);
    auto* searchRow = new QHBoxLayout(searchBox_);
    searchRow->setContentsMargins(10, 0, 10, 0);
    searchRow->setSpacing(8);
    searchRow->addWidget(new SymbolView(u"magnifyingglass"_s, 12, ShellPalette::ink, FontWeight::semibold, searchBox_));
    search_ = new QLineEdit(searchBox_);
    search_->setFrame(false);
    search_->setFont(TextStyle::inter(13.5, FontWeight::semibold).font());
    search_->setStyleSheet(u"QLineEdit { background: transparent; border: none; }"_s);
    searchRow->addWidget(search_, 1);
    column->addWidget(searchBox_);
    connect(search_, &QLineEdit::textChanged, this, &TaskPeoplePicker::setQuery);

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_ = new QWidget(scroll_);
    listColumn_ = new QVBoxLayout(list_);
    listColumn_->setContentsMargins(0, 0, 0, 0);
    listColumn_->setSpacing(2);
    scroll_->setWidget(list_);
    column->addWidget(scroll_);
    rebuild();
}

void TaskPeoplePicker::showEvent(QShowEvent* event) {
    Themed<QWidget>::showEvent(event);
    if (!loadedElsewhere_ && actions_.loadElsewhere) {
        loadedElsewhere_ = true;
        actions_.loadElsewhere();
    }
}

void TaskPeoplePicker::setPeople(People people) {
    people_ = std::move(people);
    rebuild();
}

void TaskPeoplePicker::setQuery(const QString& query) {
    if (query == query_) return;
    query_ = query;
    if (search_->text() != query) search_->setText(query);
    rebuild();
}

bool TaskPeoplePicker::showsSearch() const { return people_.members.size() > 6 || !people_.elsewhere.isEmpty(); }

QString TaskPeoplePicker::searchPlaceholder() const {
    return people_.elsewhere.isEmpty() ? u"Search the team"_s : u"Search everyone"_s;
}

qsizetype TaskPeoplePicker::rowCount() const {
    qsizetype count = 0;
    for (const WorkspaceMember& m : people_.members) count += matches(m, query_) ? 1 : 0;
    for (const auto& group : groups(people_, query_)) count += group.second.size();
    return count;
}

void TaskPeoplePicker::clickMember(const WorkspaceMember& member) {
    const bool on = std::any_of(people_.assignees.begin(), people_.assignees.end(),
                                [&](const TaskAssignee& a) { return a.userId == member.userId; });
    if (on) {
        if (actions_.removeAssignee) actions_.removeAssignee(member.userId);
    } else if (actions_.addAssignee) {
        actions_.addAssignee(member.userId);
    }
}

void TaskPeoplePicker::clickPerson(const WorkspaceMember& person, const Place& place) {
    if (!actions_.moveToWorkspace) return;
    [](QPointer<TaskPeoplePicker> self, auto move, WorkspaceMember person, Place place) -> QCoro::Task<void> {
        const std::optional<QUuid> project = co_await move(person, place);
        if (self && project) emit self->moved(*project);
    }(QPointer<TaskPeoplePicker>(this), actions_.moveToWorkspace, person, place);
}

void TaskPeoplePicker::rebuild() {
    searchBox_->setVisible(showsSearch());
    search_->setPlaceholderText(searchPlaceholder());
    clearRows(listColumn_);
    QSet<QUuid> assigned;
    for (const TaskAssignee& a : people_.assignees) assigned.insert(a.userId);

    const auto makeRow = [this](const WorkspaceMember& member, bool isOn, bool isSelf, const std::optional<QString>& movesTo) {
        auto* row = new QuickRowButton(list_);
        row->row()->setContentsMargins(8, 6, 8, 6);
        row->row()->setSpacing(10);
        row->row()->addWidget(ringedAvatar(member.profile, isOn, row));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* nameLine = new QHBoxLayout;
        nameLine->setSpacing(5);
        auto* name = new KitLabel(member.profile ? nameOf(member) : u"Unknown"_s,
                                  TextStyle::inter(13.5, isOn ? FontWeight::bold : FontWeight::medium), ShellPalette::ink, row);
        name->setTextFormat(Qt::PlainText);
        nameLine->addWidget(name);
        if (isSelf) nameLine->addWidget(new KitLabel(u"you"_s, TextStyle::inter(11, FontWeight::semibold), ShellPalette::muted, row));
        nameLine->addStretch(1);
        texts->addLayout(nameLine);
        if (movesTo) {
            auto* line = new KitLabel(u"Moves to "_s + *movesTo, TextStyle::inter(11, FontWeight::medium), ShellPalette::muted, row);
            line->setTextFormat(Qt::PlainText);
            texts->addWidget(line);
        } else if (member.nickname && !member.nickname->isEmpty()) {
            auto* nick = new KitLabel(u"@"_s + *member.nickname, TextStyle::inter(11, FontWeight::medium), ShellPalette::muted, row);
            nick->setTextFormat(Qt::PlainText);
            texts->addWidget(nick);
        }
        row->row()->addLayout(texts, 1);
        row->row()->addSpacing(8);
        if (movesTo) {
            row->row()->addWidget(new SymbolView(u"arrow.right"_s, 11, ShellPalette::muted, FontWeight::bold, row));
        } else {
            row->row()->addWidget(new CheckMark(isOn, row));
        }
        row->seal();
        return row;
    };

    bool any = false;
    for (const WorkspaceMember& member : ordered(people_)) {
        if (!matches(member, query_)) continue;
        any = true;
        const bool isOn = assigned.contains(member.userId);
        const bool isSelf = people_.currentUserId && *people_.currentUserId == member.userId;
        auto* row = makeRow(member, isOn, isSelf, std::nullopt);
        row->setToolTip(tooltip(isOn, isSelf));
        connect(row, &QAbstractButton::clicked, this, [this, member] { clickMember(member); });
        listColumn_->addWidget(row);
    }
    for (const auto& [place, people] : groups(people_, query_)) {
        any = true;
        auto* heading = new KitLabel(place.workspace.name.toUpper(), TextStyle::inter(10, FontWeight::bold).tracked(1.4),
                                     ShellPalette::muted, list_);
        heading->setTextFormat(Qt::PlainText);
        heading->setContentsMargins(8, 10, 8, 2);
        listColumn_->addWidget(heading);
        for (const WorkspaceMember& person : people) {
            auto* row = makeRow(person, false, false, place.workspace.name);
            row->setToolTip(u"Move this task to "_s + place.workspace.name + u" and put them on it"_s);
            const Place target = place;
            connect(row, &QAbstractButton::clicked, this, [this, person, target] { clickPerson(person, target); });
            listColumn_->addWidget(row);
        }
    }
    if (!any) {
        auto* nobody = new KitLabel(u"Nobody by that name."_s, ShellFont::callout, ShellPalette::muted, list_);
        nobody->setContentsMargins(8, 8, 8, 8);
        listColumn_->addWidget(nobody);
    }
    listColumn_->addStretch(1);
    showRows(listColumn_);
    list_->adjustSize();
    const int natural = list_->sizeHint().height();
    if (rowCount() < scrollingRows) {
        scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll_->setFixedHeight(natural);
    } else {
        scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        scroll_->setFixedHeight(int(std::min<double>(natural, listMaxHeight)));
    }
}

}  // namespace velmora
