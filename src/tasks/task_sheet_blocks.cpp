// The task sheet's blocks, rebuilt from the draft and the detail model whenever they change:
// toolbar, header, dependency bar, description, the thread it came from, details, activity.
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "backend/app_error.h"
#include "foundation/notification_center.h"
#include "models/task_time.h"
#include "repositories/task_repository.h"
#include "stores/autosave.h"
#include "tasks/detail_block.h"
#include "tasks/presence_avatars.h"
#include "tasks/task_detail_view.h"
#include "tasks/task_detail_view_model.h"
#include "tasks/task_list_source.h"
#include "tasks/rich_note_editor_view.h"
#include "ui/avatar_view.h"
#include "ui/painting.h"
#include "ui/symbols.h"
#include "ui/done_signs.h"
#include "ui/palette.h"
#include "ui/project_kicker.h"
#include "ui/shell_button.h"
#include "ui/symbol_view.h"
#include "ui/url_opener.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

QWidget* row(QWidget* parent, int spacing, QMargins margins = {}) {
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(margins);
    h->setSpacing(spacing);
    return w;
}
QHBoxLayout* hbox(QWidget* w) { return static_cast<QHBoxLayout*>(w->layout()); }

KitLabel* text(const QString& s, const TextStyle& style, const Color& color, QWidget* parent) {
    auto* l = new KitLabel(s, style, color, parent);
    l->setWordWrap(true);
    return l;
}

std::optional<Project> currentProject(const TaskDetailViewModel& detail, const TaskItem& draft) {
    for (const Project& p : detail.projects())
        if (p.id == draft.projectId) return p;
    return std::nullopt;
}

// A borderless menu opened from a chip.
void attachMenu(QAbstractButton* button, QMenu* menu) {
    QObject::connect(button, &QAbstractButton::clicked, button, [button, menu] {
        menu->popup(button->mapToGlobal(QPoint(0, button->height() + 4)));
    });
}

QString menuTitle(const QString& s) { return QString(s).replace(u'&', u"&&"_s); }

// A chip of the dependency bar: icon and text in its colour, a 2-point border, no fill.
class BarChip : public Themed<QAbstractButton> {
public:
    BarChip(const TaskSheetTexts::Chip& chip, const Color& color, QWidget* parent) : Themed(parent), chip_(chip), color_(color) {
        setText(chip.text);
        setToolTip(chip.help);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        const TextStyle font = TextStyle::inter(13, FontWeight::bold);
        const double w = 14 * 2 + Symbols::sideFor(13) + 6 + font.metrics().horizontalAdvance(chip_.text);
        return QSize(int(std::ceil(w)), int(std::ceil(font.metrics().height() + 18)));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        strokeRoundedRectInside(p, box, CornerRadii::all(12), color_, 2);
        const QColor c = color_.resolve();
        const double side = Symbols::sideFor(13);
        Symbols::paint(p, QRectF(14, (height() - side) / 2, side, side), chip_.symbol, c, FontWeight::bold);
        p.setFont(TextStyle::inter(13, FontWeight::bold).font());
        p.setPen(c);
        p.drawText(QRectF(14 + side + 6, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, chip_.text);
    }

private:
    TaskSheetTexts::Chip chip_;
    Color color_;
};

// The stop card: who stopped and their note, on amber.
class StopCard : public Themed<QWidget> {
public:
    StopCard(const QString& who, const QString& note, QWidget* parent) : Themed(parent) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(14, 9, 14, 9);
        row->setSpacing(10);
        row->addWidget(new KitLabel(who + u" stopped here"_s, TextStyle::inter(13, FontWeight::heavy), ShellPalette::inkFixed, this));
        auto* text = new KitLabel(note, TextStyle::inter(13), ShellPalette::inkFixed.opacity(0.85), this);
        text->setWordWrap(true);
        text->setMinimumWidth(120);
        row->addWidget(text, 1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        fillRoundedRect(p, box, CornerRadii::all(12), ShellPalette::orange);
        strokeRoundedRectInside(p, box, CornerRadii::all(12), ShellPalette::inkFixed, 2);
    }
};


}  // namespace

QWidget* TaskDetailView::buildToolbar() {
    auto* bar = row(nullptr, 8);
    auto* h = hbox(bar);
    const std::optional<Project> project = currentProject(detail_, draft_);

    // 1. where it lives
    if (project && !project->isInbox && !project->name.trimmed().isEmpty()) {
        const QUuid id = project->id;
        auto* kicker = new ProjectKicker(ProjectLabel{id, project->name.trimmed(), project->color}, 13,
                                         ProjectKicker::Voice::tinted, true, [id] {
                                             NotificationCenter::defaultCenter().post(notifications::velmoraOpenProject,
                                                                                      QVariant::fromValue(id));
                                         },
                                         bar);
        h->addWidget(kicker);
    }
    // 2. moving it
    auto* move = new ShellButton(project && project->isInbox ? u"Inbox"_s : u"Move to project"_s, u"chevron.down"_s,
                                 {ShellButtonStyle::Kind::ghost}, bar);
    move->setControlSize(ControlSize::small);
    move->setObjectName(u"projectMenu"_s);
    move->setToolTip(u"Move this task to another project"_s);
    move->setAccessibleName(u"Move to another project"_s);
    auto* projects = new QMenu(move);
    for (const Project& p : detail_.projects()) {
        QAction* a = projects->addAction(menuTitle(p.isInbox ? u"Inbox (no project)"_s : p.name));
        const QUuid target = p.id;
        connect(a, &QAction::triggered, this, [this, target] {
            if (target == draft_.projectId) return;
            const QUuid id = draft_.id;
            write([id, target](TaskListViewModeling& l) { return l.moveToProject(id, target); },
                  [id, target](TaskRepositoring& r) -> QCoro::Task<void> { co_await r.moveTask(id, target); });
        });
    }
    attachMenu(move, projects);
    h->addWidget(move);

    // 3. where it came from
    if (const auto source = TaskSheetTexts::sourceChip(draft_, detail_.callContext(), services_.webMail)) {
        const bool acts = source->kind != TaskSheetTexts::SourceChip::Kind::plain;
        auto* chip = new FactChip(source->text, source->symbol, ShellPalette::muted, acts, bar);
        chip->setObjectName(u"sourceChip"_s);
        chip->setToolTip(source->help);
        if (source->kind == TaskSheetTexts::SourceChip::Kind::link) {
            const QUrl url = source->url;
            connect(chip, &QAbstractButton::clicked, this, [url] { openUrlExternally(url); });
        } else if (source->kind == TaskSheetTexts::SourceChip::Kind::call) {
            const RecordingMoment moment = RecordingMoment::forTask(*source->recordingId, detail_.callContext());
            connect(chip, &QAbstractButton::clicked, this, [moment] {
                NotificationCenter::defaultCenter().post(notifications::velmoraOpenRecording, QVariant::fromValue(moment));
            });
        }
        h->addWidget(chip);
    }
    h->addSpacing(12);
    h->addStretch(1);

    // 5. who else is here
    presence_->setParent(bar);
    h->addWidget(presence_);
    presence_->setVisible(!viewers_.isEmpty());

    // 6. watching
    const bool watching = detail_.isWatching();
    auto* watch = new FactChip(watching ? u"Notifications on"_s : u"Notify me"_s, watching ? u"bell.fill"_s : u"bell"_s,
                               watching ? ShellPalette::accent : ShellPalette::muted, true, bar);
    watch->setObjectName(u"watchChip"_s);
    watch->setToolTip(watching ? u"You're notified when this task moves or completes. Click to stop."_s
                               : u"Get notified when this task moves or completes"_s);
    QPointer<TaskDetailViewModel> detail(&detail_);
    connect(watch, &QAbstractButton::clicked, this, [detail] {
        if (detail) detail->toggleWatching();
    });
    h->addWidget(watch);

    // 7. templates and playbooks
    const bool anyTemplate = !detail_.templates().isEmpty() || !detail_.playbooks().isEmpty();
    auto* templ = new FactChip(u"Add to template"_s, u"doc.on.doc"_s, ShellPalette::muted, true, bar);
    templ->setObjectName(u"templateMenu"_s);
    templ->setEnabled(anyTemplate);
    templ->setToolTip(anyTemplate ? u"Keep this task as a step in a template or a playbook"_s
                                  : u"No templates or playbooks in this workspace yet"_s);
    auto* templates = new QMenu(templ);
    const auto addTo = [this, detail](const ProjectTemplate& t) {
        const TaskItem task = draft_;
        return [detail, t, task] {
            if (detail) detail->addToTemplate(t, task);
        };
    };
    for (const ProjectTemplate& t : detail_.templates()) connect(templates->addAction(menuTitle(t.name)), &QAction::triggered, this, addTo(t));
    if (!detail_.playbooks().isEmpty()) {
        templates->addSection(u"Playbooks"_s);
        for (const ProjectTemplate& t : detail_.playbooks())
            connect(templates->addAction(menuTitle(t.name)), &QAction::triggered, this, addTo(t));
    }
    attachMenu(templ, templates);
    h->addWidget(templ);

    // 8. reminding
    if (detail_.hasOtherAssignees()) {
        auto* remind = new ShellButton(QString(), u"bell.badge"_s, {ShellButtonStyle::Kind::ghost, true}, bar);
        remind->setObjectName(u"remindButton"_s);
        remind->setControlSize(ControlSize::small);
        remind->setAccessibleName(u"Remind"_s);
        remind->setToolTip(u"Remind whoever this is assigned to"_s);
        remind->setEnabled(!detail_.isNudging());
        connect(remind, &QAbstractButton::clicked, this, [detail] {
            if (detail) detail->nudge();
        });
        h->addWidget(remind);
    }

    // 9. actions
    auto* more = new ShellButton(QString(), u"ellipsis"_s, {ShellButtonStyle::Kind::ghost, true}, bar);
    more->setObjectName(u"actionsMenu"_s);
    more->setControlSize(ControlSize::small);
    more->setAccessibleName(u"More actions"_s);
    auto* actions = new QMenu(more);
    QAction* del = actions->addAction(u"Delete task"_s);
    del->setObjectName(u"deleteTask"_s);
    del->setEnabled(!isDeleting_);
    connect(del, &QAction::triggered, this, &TaskDetailView::requestDelete);
    attachMenu(more, actions);
    h->addWidget(more);
    return bar;
}

QWidget* TaskDetailView::buildHeader() {
    const bool done = draft_.status == TaskStatus::done;
    auto* header = new QWidget;
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(28, done ? 18 : 22, 28, done ? 20 + 56 : 20);
    column->setSpacing(16);
    auto* titleBlock = new QVBoxLayout;
    titleBlock->setSpacing(8);
    column->addLayout(titleBlock);
    if (done) {
        auto* cleared = new TaskClearedLabel(header);
        titleBlock->addWidget(cleared);
    } else if (const auto line = TaskSheetTexts::addedLine(draft_, Calendar::current())) {
        const Color c = draft_.status == TaskStatus::inProgress ? ShellPalette::accent
                        : draft_.status == TaskStatus::review   ? ShellPalette::orange
                                                                : ShellPalette::muted;
        auto* status = new KitLabel(*line, TextStyle::inter(11, FontWeight::heavy).tracked(1.5), c, header);
        status->setObjectName(u"addedLine"_s);
        titleBlock->addWidget(status);
    }
    // The field is the sheet's own: rebuilt headers take it back.
    title_->setParent(header);
    titleBlock->addWidget(title_);
    title_->show();
    styleTitle();

    if (done) {
        auto* card = new TaskDoneCard(draft_.completedAt, false, reveal_, header);
        connect(card, &TaskDoneCard::reopenRequested, this, &TaskDetailView::toggleDone);
        column->addWidget(card);
    } else {
        auto* focus = row(header, 12);
        auto* fh = hbox(focus);
        if (!focusSlot_) {
            focusSlot_ = slotOr(TaskSheetSlot::focusControl, nullptr);
        }
        focusSlot_->setParent(focus);
        fh->addWidget(focusSlot_);
        if (TaskSheetSlots::factory(TaskSheetSlot::focusControl)) focusSlot_->show();
        auto* markDone = new ShellButton(u"Mark done"_s, u"checkmark"_s, {ShellButtonStyle::Kind::primary}, focus);
        markDone->setObjectName(u"markDone"_s);
        markDone->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
        markDone->setToolTip(u"Mark this task done (Ctrl↩)"_s);
        connect(markDone, &QAbstractButton::clicked, this, &TaskDetailView::toggleDone);
        fh->addWidget(markDone);
        fh->addStretch(1);
        column->addWidget(focus);
    }
    return header;
}

QWidget* TaskDetailView::buildBar() {
    const bool done = draft_.status == TaskStatus::done;
    const QList<TaskDependency> blockers = done ? QList<TaskDependency>{} : detail_.openBlockers();
    const QList<TaskDependency> unlocks = done ? detail_.readyToUnlock() : detail_.openDependents();
    const std::optional<QString> stop =
        !done && draft_.leftOff && !draft_.leftOff->isEmpty() ? draft_.leftOff : std::nullopt;
    const QList<TaskSheetTexts::Chip> marks = TaskSheetTexts::historyMarks(draft_, detail_.series());
    if (blockers.isEmpty() && unlocks.isEmpty() && !stop && marks.isEmpty()) return nullptr;

    auto* bar = row(nullptr, 12);
    auto* h = hbox(bar);
    struct BarChipSpec {
        std::optional<TaskSheetTexts::Chip> chip;
        Color color;
    };
    const Color unlockColor = done ? ShellPalette::success : ShellPalette::violet;
    for (const BarChipSpec& spec : {BarChipSpec{TaskSheetTexts::waitingChip(blockers), ShellPalette::coral},
                                    BarChipSpec{TaskSheetTexts::unlockChip(unlocks, done), unlockColor}}) {
        if (!spec.chip) continue;
        auto* chip = new BarChip(*spec.chip, spec.color, bar);
        connect(chip, &QAbstractButton::clicked, this, &TaskDetailView::jumpToLinks);
        h->addWidget(chip);
    }
    if (stop) {
        const QString who = TaskSheetTexts::stopperName(draft_.leftOffBy, detail_.currentUserId,
                                                        [this](const QUuid& id) { return detail_.memberProfile(id); });
        auto* card = new StopCard(who, *stop, bar);
        card->setObjectName(u"stopCard"_s);
        h->addWidget(card, 1);
    }
    if (!marks.isEmpty()) {
        auto* history = row(bar, 6);
        for (const TaskSheetTexts::Chip& m : marks)
            hbox(history)->addWidget(new FactChip(m.text, m.symbol, ShellPalette::muted, false, history));
        h->addWidget(history);
    }
    if (!stop) h->addStretch(1);
    return bar;
}

RichNoteEditorView* TaskDetailView::hostedNoteEditor() {
    if (!noteEditor_) {
        QPointer<TaskDetailViewModel> detail(&detail_);
        RichNoteEditorView::Hooks hooks;
        hooks.onChange = [this](QUuid taskId, const JSONValue& document, const QString& text) {
            noteChanged(taskId, document, text);
        };
        hooks.upload = [detail](QUuid taskId, QString fileName, QByteArray bytes) -> QCoro::Task<QUrl> {
            if (!detail) throw AppError::cancelled();
            co_return co_await detail->uploadNoteFile(taskId, std::move(fileName), std::move(bytes));
        };
        hooks.openURL = [](const QUrl& url) { openUrlExternally(url); };
        noteEditor_ = new RichNoteEditorView(std::move(hooks), this);
        noteEditor_->setObjectName(u"noteEditor"_s);
    }
    // Only another task reloads it: the sheet's own saves must not reset what is being typed.
    noteEditor_->setNote(draft_.id, draft_.descriptionRich, draft_.description);
    return noteEditor_;
}

QWidget* TaskDetailView::buildDescription() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(9);
    if (!draft_.richNoteLoaded) {
        auto* reading = new KitLabel(u"Reading the note…"_s, ShellFont::caption, ShellPalette::inkFaint, content);
        reading->setObjectName(u"readingNote"_s);
        reading->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        reading->setMinimumHeight(190);
        column->addWidget(reading);
    } else {
        QWidget* editor = nullptr;
        if (const auto factory = TaskSheetSlots::factory(TaskSheetSlot::noteEditor)) editor = factory(slotContext());
        if (!editor) editor = hostedNoteEditor();
        column->addWidget(editor);
        editor->show();
        auto* hint = row(content, 10);
        hbox(hint)->addWidget(new KitLabel(u"Type / for headings, lists, checklists, images and more."_s, ShellFont::caption,
                                           ShellPalette::inkFaint, hint));
        hbox(hint)->addStretch(1);
        hbox(hint)->addWidget(new SaveStatusView(noteAutosave_->state(), hint));
        column->addWidget(hint);
    }
    QWidget* accessory = nullptr;
    if (!noteDraft_.isEmpty() && TaskSheetSlots::openers().knowledgeSheet) {
        auto* save = new ShellButton(QString(), u"book"_s, {ShellButtonStyle::Kind::ghost, true});
        save->setControlSize(ControlSize::small);
        save->setToolTip(u"Save this description to the Knowledge Base"_s);
        save->setAccessibleName(u"Save to Knowledge Base"_s);
        connect(save, &QAbstractButton::clicked, this, [this] {
            TaskSheetSlots::openers().knowledgeSheet(*this, noteDraft_, {});
        });
        accessory = save;
    }
    return new DetailBlock(u"Description"_s, accessory, content);
}

QWidget* TaskDetailView::buildThread() {
    const auto& mail = detail_.emailContext();
    if (!mail) return nullptr;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    const QUrl url = mail->threadUrl ? QUrl(*mail->threadUrl, QUrl::StrictMode) : QUrl();
    const bool linked = url.isValid() && (url.scheme() == u"http"_s || url.scheme() == u"https"_s);
    const QString subject = mail->subject.value_or(QString());
    auto* line = row(content, 6);
    hbox(line)->addWidget(new SymbolView(u"envelope"_s, 13, linked ? ShellPalette::accent : ShellPalette::ink, FontWeight::regular, line));
    if (linked) {
        auto* link = new KitLabel(subject.isEmpty() ? u"Open the thread"_s : subject, ShellFont::body, ShellPalette::accent, line);
        link->setObjectName(u"threadLink"_s);
        hbox(line)->addWidget(link);
        auto* open = new ShellButton(QString(), u"arrow.up.right.square"_s, {ShellButtonStyle::Kind::ghost, true}, line);
        open->setControlSize(ControlSize::small);
        open->setAccessibleName(u"Open the thread"_s);
        connect(open, &QAbstractButton::clicked, this, [url] { openUrlExternally(url); });
        hbox(line)->addWidget(open);
    } else {
        hbox(line)->addWidget(new KitLabel(subject.isEmpty() ? u"The thread it came from"_s : subject, ShellFont::body, ShellPalette::ink, line));
    }
    hbox(line)->addStretch(1);
    column->addWidget(line);
    if (!mail->participants.isEmpty()) column->addWidget(text(mail->participants.join(u", "_s), ShellFont::caption, ShellPalette::muted, content));
    if (const auto count = TaskSheetTexts::threadCountLine(int(mail->messageCount), mail->truncated))
        column->addWidget(new KitLabel(*count, ShellFont::caption, ShellPalette::inkFaint, content));
    return new DetailBlock(u"The thread it came from"_s, nullptr, content);
}

QWidget* TaskDetailView::buildDetails() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (const auto factory = TaskSheetSlots::factory(TaskSheetSlot::recurrenceRow)) {
        if (QWidget* repeat = factory(slotContext())) column->addWidget(repeat);
    }
    const QString watchers = TaskSheetTexts::watchersText(int(detail_.watchers().size()), detail_.isWatching());
    auto* value = new KitLabel(watchers, ShellFont::callout, detail_.watchers().isEmpty() ? ShellPalette::inkFaint : ShellPalette::ink);
    value->setObjectName(u"watchersText"_s);
    column->addWidget(new MetaRow(u"Watching"_s, value, content));

    auto* created = row(content, 6, {0, 8, 0, 0});
    created->setObjectName(u"createdLine"_s);
    const std::optional<Profile> creator = draft_.createdBy ? detail_.memberProfile(*draft_.createdBy) : std::nullopt;
    if (creator) {
        hbox(created)->addWidget(new AvatarView(*creator, 16, created));
        hbox(created)->addWidget(new KitLabel(u"Created by "_s + creator->displayName(), ShellFont::caption, ShellPalette::inkFaint, created));
    } else {
        hbox(created)->addWidget(new SymbolView(u"clock"_s, 10, ShellPalette::inkFaint, FontWeight::regular, created));
        hbox(created)->addWidget(new KitLabel(u"Created"_s, ShellFont::caption, ShellPalette::inkFaint, created));
    }
    hbox(created)->addWidget(new KitLabel(TaskSheetTexts::createdDate(draft_.createdAt, Calendar::current()), ShellFont::caption,
                                          ShellPalette::inkFaint, created));
    hbox(created)->addStretch(1);
    column->addWidget(created);
    return new DetailBlock(u"Details"_s, nullptr, content);
}

QWidget* TaskDetailView::buildActivity() {
    auto* panel = new QWidget;
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* head = row(panel, 8, {20, 14, 20, 8});
    const qsizetype count = detail_.comments().size();
    auto* heading = new KitLabel(u"Activity"_s, ShellFont::headline, ShellPalette::ink, head);
    heading->setObjectName(u"activityHeading"_s);
    hbox(head)->addWidget(heading);
    if (count > 0) hbox(head)->addWidget(new KitLabel(QString::number(count), ShellFont::headline, ShellPalette::muted, head));
    auto* titleLine = new KitLabel(activityWide_ ? draft_.title : QString(), ShellFont::caption, ShellPalette::muted, head);
    hbox(head)->addWidget(titleLine);
    hbox(head)->addStretch(1);
    auto* wide = new ShellButton(QString(), activityWide_ ? u"arrow.down.right.and.arrow.up.left"_s : u"arrow.up.left.and.arrow.down.right"_s,
                                 {ShellButtonStyle::Kind::ghost, true}, head);
    wide->setObjectName(u"activityWide"_s);
    wide->setControlSize(ControlSize::small);
    const QString wideText = activityWide_ ? u"Back to the side"_s : u"Open the conversation wide"_s;
    wide->setToolTip(wideText);
    wide->setAccessibleName(wideText);
    connect(wide, &QAbstractButton::clicked, this, &TaskDetailView::toggleActivityWide);
    hbox(head)->addWidget(wide);
    column->addWidget(head);

    auto* body = new QWidget(panel);
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(20, 0, 20, 16);
    bodyColumn->setSpacing(12);
    if (activityWide_) body->setMaximumWidth(760 + 40);
    if (const auto factory = TaskSheetSlots::factory(TaskSheetSlot::aiRun))
        if (QWidget* ai = factory(slotContext())) bodyColumn->addWidget(ai);
    QWidget* comments = nullptr;
    if (const auto factory = TaskSheetSlots::factory(TaskSheetSlot::comments)) comments = factory(slotContext());
    if (comments) {
        bodyColumn->addWidget(comments, 1);
    } else {
        // Until the conversation section comes: the thread, read only.
        if (detail_.comments().isEmpty())
            bodyColumn->addWidget(new DetailEmpty(u"No comments yet."_s, body));
        for (const TaskComment& c : detail_.comments()) {
            auto* item = new QWidget(body);
            auto* ic = new QVBoxLayout(item);
            ic->setContentsMargins(0, 0, 0, 0);
            ic->setSpacing(2);
            const QString who = c.author ? c.author->displayName() : u"A teammate"_s;
            auto* top = row(item, 6);
            if (c.author) hbox(top)->addWidget(new AvatarView(*c.author, 18, top));
            hbox(top)->addWidget(new KitLabel(who, ShellFont::headline, ShellPalette::ink, top));
            if (c.createdAt)
                hbox(top)->addWidget(new KitLabel(TaskTime::dateText(*c.createdAt, true, Calendar::current()), ShellFont::caption,
                                                  ShellPalette::muted, top));
            hbox(top)->addStretch(1);
            ic->addWidget(top);
            ic->addWidget(text(c.body, ShellFont::body, ShellPalette::ink, item));
            bodyColumn->addWidget(item);
        }
        bodyColumn->addStretch(1);
    }
    auto* centre = new QHBoxLayout;
    centre->addStretch(activityWide_ ? 1 : 0);
    centre->addWidget(body, 1);
    centre->addStretch(activityWide_ ? 1 : 0);
    column->addLayout(centre, 1);
    return panel;
}

}  // namespace velmora
