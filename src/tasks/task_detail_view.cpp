#include "tasks/task_detail_view.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "backend/app_error.h"
#include "foundation/notification_center.h"
#include "foundation/user_defaults.h"
#include "models/rich_text.h"
#include "repositories/series_repository.h"
#include "repositories/task_repository.h"
#include "stores/autosave.h"
#include "tasks/detail_block.h"
#include "tasks/presence_avatars.h"
#include "tasks/section_failure.h"
#include "tasks/sheet_dropdown.h"
#include "tasks/status_keys.h"
#include "tasks/task_detail_view_model.h"
#include "tasks/task_github_issue_section.h"
#include "tasks/task_list_source.h"
#include "tasks/rich_note_editor_view.h"
#include "tasks/task_book_time_picker.h"
#include "tasks/task_call_quote.h"
#include "tasks/task_calendar_rail.h"
#include "tasks/task_time_model.h"
#include "foundation/clock.h"
#include "tasks/task_pull_requests_section.h"
#include "ui/done_signs.h"
#include "ui/dotted_paper.h"
#include "ui/palette.h"
#include "ui/project_kicker.h"
#include "ui/shell_button.h"
#include "ui/symbol_view.h"
#include "ui/url_opener.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

const QString foldKey = u"taskDetail.calendarFolded"_s;

// A divider line in the kit's line colour.
class Divider : public Themed<QWidget> {
public:
    explicit Divider(QWidget* parent = nullptr, Qt::Orientation o = Qt::Horizontal) : Themed(parent) {
        if (o == Qt::Horizontal)
            setFixedHeight(1);
        else
            setFixedWidth(1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), ShellPalette::line.resolve());
    }
};

// A surface in one of the kit's colours.
class Surface : public Themed<QWidget> {
public:
    Surface(const Color& color, QWidget* parent = nullptr) : Themed(parent), color_(color) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), color_.resolve());
    }

private:
    Color color_;
};

// The header: band and dots behind a done task.
class HeaderBlock : public Themed<QWidget> {
public:
    HeaderBlock(DoneReveal& reveal, QWidget* parent) : Themed(parent), reveal_(reveal) {
        connect(&reveal_, &DoneReveal::changed, this, qOverload<>(&QWidget::update));
    }
    bool done = false;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!done) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double band = reveal_.progress(DoneReveal::band);
        const double h = std::max(0.001, band) * height();
        QPainterPath shape;
        shape.moveTo(0, 0);
        shape.lineTo(width(), 0);
        shape.lineTo(width(), std::max(0.0, h - 36));
        shape.lineTo(0, h);
        shape.closeSubpath();
        p.fillPath(shape, ShellPalette::inkFixed.resolve());
        p.save();
        p.setClipPath(shape);
        QColor dots = ShellPalette::paperFixed.resolve();
        dots.setAlphaF(0.16 * band);
        DottedPaper::paint(p, QSizeF(size()), 18, dots);
        p.restore();
    }

private:
    DoneReveal& reveal_;
};

// The title field: grows to six lines; Return submits instead of breaking the line.
class TitleField : public QPlainTextEdit {
public:
    std::function<void()> onSubmit;
    explicit TitleField(QWidget* parent) : QPlainTextEdit(parent) {
        setFrameShape(QFrame::NoFrame);
        viewport()->setAutoFillBackground(false);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setPlaceholderText(u"Task title"_s);
        setTabChangesFocus(true);
        document()->setDocumentMargin(0);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(document(), &QTextDocument::contentsChanged, this, &TitleField::fit);
    }
    void fit() {
        const int lines = std::clamp(int(document()->size().height()), 1, 6);
        setFixedHeight(int(std::ceil(fontMetrics().lineSpacing() * lines + 4)));
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            if (onSubmit) onSubmit();
            return;
        }
        QPlainTextEdit::keyPressEvent(e);
    }
    void resizeEvent(QResizeEvent* e) override {
        QPlainTextEdit::resizeEvent(e);
        fit();
    }
};

// Empties a container and fills it again.
void refill(QWidget* host, const std::function<void(QVBoxLayout&)>& fill) {
    auto* layout = static_cast<QVBoxLayout*>(host->layout());
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    fill(*layout);
}

QWidget* column(QWidget* parent, QMargins margins = {}, int spacing = 0) {
    auto* w = new QWidget(parent);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(margins);
    l->setSpacing(spacing);
    return w;
}

KitLabel* label(const QString& text, const TextStyle& style, const Color& color, QWidget* parent = nullptr) {
    auto* l = new KitLabel(text, style, color, parent);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

}  // namespace

TaskDetailView::TaskDetailView(TaskListViewModeling* list, TaskDetailViewModel& detail, const TaskItem& task,
                               QList<Viewer> viewers, Services services, QWidget* parent)
    : Themed(parent), list_(list), detail_(detail), services_(std::move(services)), viewers_(std::move(viewers)) {
    setObjectName(u"TaskDetailView"_s);
    dropdown_ = new SheetDropdown(this);
    noteAutosave_ = new Autosave(this);
    reveal_ = new DoneReveal(this);
    reveal_->play(true);  // an already done task shows its full done look at once
    statusKeys_ = new StatusKeyMonitor(this, services_.popoverOpen, this);
    statusKeys_->onStatus = [this](TaskStatus s) { setStatus(s); };
    statusKeys_->onLink = [this](bool unlocks) { linkKey(unlocks); };
    setDraft(task);
    build();
    connect(&detail_, &TaskDetailViewModel::changed, this, &TaskDetailView::scheduleRebuild);
    connect(&detail_, &TaskDetailViewModel::statusMessageChanged, this, &TaskDetailView::scheduleRebuild);
    connect(&detail_, &TaskDetailViewModel::richNoteChanged, this, &TaskDetailView::takeRichNote);
    connect(&detail_, &TaskDetailViewModel::errorMessageChanged, this, [this] {
        if (!detail_.errorMessage() || errorShown_ || !isVisible()) return;
        errorShown_ = true;
        QPointer<TaskDetailView> self(this);
        showFailureAlert(this, *detail_.errorMessage(), [self] {
            if (!self) return;
            self->errorShown_ = false;
            self->detail_.setErrorMessage(std::nullopt);
        });
    });
    connect(noteAutosave_, &Autosave::stateChanged, this, &TaskDetailView::scheduleRebuild);
}

TaskDetailView::~TaskDetailView() {
    noteAutosave_->flush();
    loads_.cancel();
    // Kept across rebuilds, these can be left without a parent (a done task shows no focus row).
    if (focusSlot_ && !focusSlot_->parent()) delete focusSlot_;
    if (title_ && !title_->parent()) delete title_;
}

void TaskDetailView::setDraft(const TaskItem& task) {
    draft_ = task;
    // The sheet takes its own fetched note: a copy marked loaded could be older than the backend's.
    draft_.richNoteLoaded = false;
    noteDraft_ = task.description ? *task.description : RichText::plainText(task.descriptionRich);
}

void TaskDetailView::showTask(const TaskItem& task) {
    if (task.id == draft_.id) return;
    dropdown_->close();
    noteAutosave_->flush();
    setDraft(task);
    if (title_) title_->setPlainText(draft_.title);
    emit shownTaskChanged(draft_.id);
    startLoads();
    takeRichNote();
    rebuild(true);
}

void TaskDetailView::setViewers(const QList<Viewer>& viewers) {
    viewers_ = viewers;
    if (presence_) presence_->setViewers(viewers_);
}

bool TaskDetailView::isFolded() const {
    if (!detail_.comments().isEmpty()) {
        const QVariant stored = UserDefaults::standard().value(foldKey);
        return stored.isValid() ? stored.toBool() : true;
    }
    return foldWhenQuiet_;
}

void TaskDetailView::toggleFold() {
    if (!detail_.comments().isEmpty())
        UserDefaults::standard().setValue(foldKey, !isFolded());
    else
        foldWhenQuiet_ = !foldWhenQuiet_;
    scheduleRebuild();
}

void TaskDetailView::toggleActivityWide() {
    activityWide_ = !activityWide_;
    rebuild(false);
}

void TaskDetailView::jumpToLinks() {
    if (!scroll_ || !linksGroup_) return;
    const QPoint at = linksGroup_->mapTo(scroll_->widget(), QPoint(0, 0));
    scroll_->verticalScrollBar()->setValue(at.y());
}

void TaskDetailView::dismissStatus() { detail_.setStatusMessage(std::nullopt); }

void TaskDetailView::reportRailError(const QString& message) { detail_.setErrorMessage(message); }

// ---- loads ----

void TaskDetailView::startLoads() {
    QPointer<TaskDetailViewModel> detail(&detail_);
    const QUuid id = draft_.id;
    const std::optional<QUuid> series = draft_.seriesId;
    loads_.start(QVariant::fromValue(id), [detail, id, series](CancellationToken token) -> QCoro::Task<void> {
        if (!detail) co_return;
        std::vector<CancellableTask> children;
        children.push_back([detail, id](CancellationToken t) -> QCoro::Task<void> {
            if (detail) co_await detail->load(id, false, t);
        });
        children.push_back([detail](CancellationToken t) -> QCoro::Task<void> {
            if (detail) co_await detail->loadRoster(t);
        });
        children.push_back([detail, series](CancellationToken t) -> QCoro::Task<void> {
            if (detail) co_await detail->loadSeries(series, t);
        });
        co_await runConcurrently(std::move(children), token);
    });
}

RichNoteEditorView* TaskDetailView::noteEditor() const { return noteEditor_; }

QWidget* TaskDetailView::buildRail() {
    if (!services_.calendarRepository) return nullptr;
    time_ = new TaskTimeModel(services_.calendarRepository, this);
    rail_ = new TaskCalendarRail(time_, draft_, Clock::system().now(), false, true);
    rail_->setObjectName(u"taskRail"_s);
    connect(rail_, &TaskCalendarRail::toggleFoldRequested, this, [this] { rail_->setFolded(!rail_->isFolded()); });
    connect(rail_, &TaskCalendarRail::bookTimeRequested, this, &TaskDetailView::openBookTime);
    connect(time_, &TaskTimeModel::errorMessageChanged, this, [this] {
        if (!time_->errorMessage()) return;
        reportRailError(*time_->errorMessage());
        time_->setErrorMessage(std::nullopt);
    });
    connect(this, &TaskDetailView::shownTaskChanged, this, &TaskDetailView::loadTime);
    connect(this, &TaskDetailView::statusWritten, time_, [this] { time_->reload(); });
    connect(this, &TaskDetailView::draftChanged, rail_, [this] { rail_->setTask(draft_); });
    return rail_;
}

void TaskDetailView::loadTime() {
    if (!time_) return;
    if (rail_) {
        rail_->setNow(Clock::system().now());
        rail_->setTask(draft_);
    }
    time_->load(draft_.id, detail_.currentUserId);
}

void TaskDetailView::openBookTime(QWidget* anchor) {
    static const QString id = u"book-time"_s;
    dropdown_->setAnchor(id, anchor);
    QPointer<TaskDetailView> self(this);
    dropdown_->toggle(id, [self]() -> QWidget* {
        if (!self || !self->time_) return nullptr;
        auto* picker = new TaskBookTimePicker(self->time_, self->draft_.startDate, self->draft_.estimatedMinutes);
        picker->setObjectName(u"bookTimePicker"_s);
        connect(picker, &TaskBookTimePicker::plannedDayChanged, self, [self](std::optional<QDateTime> day) {
            if (self) self->setStartDate(day);
        });
        connect(picker, &TaskBookTimePicker::closeRequested, self, [self] {
            if (self) self->dropdown_->close();
        });
        return picker;
    });
}

void TaskDetailView::refillCallQuote() {
    if (TaskSheetSlots::factory(TaskSheetSlot::callQuote) || shownCall_ == detail_.callContext()) return;
    shownCall_ = detail_.callContext();
    refill(callQuoteHost_, [this](QVBoxLayout& l) {
        if (!shownCall_) return;
        auto* quote = new TaskCallQuote(*shownCall_, [](QUuid recordingId, std::optional<double> seconds) {
            NotificationCenter::defaultCenter().post(notifications::velmoraOpenRecording,
                                                     QVariant::fromValue(RecordingMoment{recordingId, seconds}));
        });
        quote->setObjectName(u"callQuote"_s);
        l.addWidget(quote);
    });
    callQuoteHost_->setVisible(shownCall_.has_value());
}

void TaskDetailView::takeRichNote() {
    const auto& note = detail_.richNote();
    if (!note || note->taskId != draft_.id || draft_.richNoteLoaded) return;
    if (list_) list_->applyRichNote(*note);
    draft_.descriptionRich = note->document;
    draft_.richNoteLoaded = true;
    noteDraft_ = draft_.description ? *draft_.description : RichText::plainText(note->document);
    scheduleRebuild();
}

void TaskDetailView::showEvent(QShowEvent* event) {
    Themed::showEvent(event);
    statusKeys_->install();
    startLoads();
    loadTime();
    takeRichNote();
}

void TaskDetailView::hideEvent(QHideEvent* event) {
    noteAutosave_->flush();
    loads_.cancel();
    statusKeys_->uninstall();
    Themed::hideEvent(event);
}

void TaskDetailView::paletteChanged() { styleTitle(); }

void TaskDetailView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ShellPalette::surface.resolve());
}

// ---- writes ----

void TaskDetailView::write(std::function<QCoro::Task<void>(TaskListViewModeling&)> viaList,
                           std::function<QCoro::Task<void>(TaskRepositoring&)> viaRepository) {
    [](QPointer<TaskListViewModeling> list, std::shared_ptr<TaskRepositoring> repository, QPointer<TaskDetailViewModel> detail,
       QUuid id, std::function<QCoro::Task<void>(TaskListViewModeling&)> viaList,
       std::function<QCoro::Task<void>(TaskRepositoring&)> viaRepository) -> QCoro::Task<void> {
        if (list && list->task(id)) {
            co_await viaList(*list);
            co_return;
        }
        // The list does not hold the task (not loaded, or moved away from it in this sheet).
        if (!repository) co_return;
        try {
            co_await viaRepository(*repository);
            NotificationCenter::defaultCenter().post(notifications::velmoraTaskChanged, QVariant::fromValue(id));
        } catch (...) {
            if (detail) detail->fail(std::current_exception());
        }
    }(list_, services_.taskRepository, QPointer<TaskDetailViewModel>(&detail_), draft_.id, std::move(viaList),
      std::move(viaRepository));
}

void TaskDetailView::revealIfBecomingDone(TaskStatus status) {
    if (status == TaskStatus::done && draft_.status != TaskStatus::done) reveal_->play(false);
}

void TaskDetailView::setStatus(TaskStatus status) {
    if (draft_.status == status) return;
    revealIfBecomingDone(status);
    draft_.status = status;
    const TaskItem task = draft_;
    write([status, task](TaskListViewModeling& l) { return l.setStatus(status, task); },
          [status, id = task.id](TaskRepositoring& r) -> QCoro::Task<void> { co_await r.setStatus(status, id); });
    emit statusWritten();
    emit draftChanged();
    rebuild(true);
}

void TaskDetailView::setPriority(TaskPriority priority) {
    if (draft_.priority == priority) return;
    draft_.priority = priority;
    const QUuid id = draft_.id;
    write([priority, id](TaskListViewModeling& l) { return l.setPriority(priority, id); },
          [priority, id](TaskRepositoring& r) -> QCoro::Task<void> {
              TaskPatch patch;
              patch.priority = priority;
              co_await r.updateTask(patch, id, false);
          });
    emit draftChanged();
}

void TaskDetailView::setDeadline(std::optional<QDateTime> deadline) {
    if (draft_.deadline == deadline) return;
    draft_.deadline = deadline;
    const QUuid id = draft_.id;
    const PatchField<QDateTime> field = patchFieldDate(deadline);
    write([field, id](TaskListViewModeling& l) { return l.setDeadline(field, id); },
          [field, id](TaskRepositoring& r) -> QCoro::Task<void> {
              TaskPatch patch;
              patch.deadline = field;
              co_await r.updateTask(patch, id, false);
          });
    emit draftChanged();
}

void TaskDetailView::setStartDate(std::optional<QDateTime> day) {
    if (draft_.startDate == day) return;
    draft_.startDate = day;
    const QUuid id = draft_.id;
    const PatchField<QDateTime> field = patchFieldDate(day);
    write([field, id](TaskListViewModeling& l) { return l.setStartDate(field, id); },
          [day, id](TaskRepositoring& r) -> QCoro::Task<void> { co_await r.setStartDate(day, id); });
    emit draftChanged();
}

void TaskDetailView::setEstimate(std::optional<qint64> minutes) {
    if (draft_.estimatedMinutes == minutes) return;
    draft_.estimatedMinutes = minutes;
    const QUuid id = draft_.id;
    write([minutes, id](TaskListViewModeling& l) { return l.setEstimate(minutes, id); },
          [minutes, id](TaskRepositoring& r) -> QCoro::Task<void> {
              TaskPatch patch;
              patch.estimatedMinutes = PatchField<qint64>::fromOptional(minutes);
              co_await r.updateTask(patch, id, false);
          });
    emit draftChanged();
}

void TaskDetailView::toggleDone() { setStatus(draft_.status == TaskStatus::done ? TaskStatus::todo : TaskStatus::done); }

void TaskDetailView::startedFocus() {
    if (draft_.status == TaskStatus::todo) setStatus(TaskStatus::inProgress);
}

void TaskDetailView::submitTitle(const QString& title) {
    draft_.title = title;
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty()) return;
    const QUuid id = draft_.id;
    write([title, id](TaskListViewModeling& l) { return l.rename(title, id); },
          [trimmed, id](TaskRepositoring& r) -> QCoro::Task<void> {
              TaskPatch patch;
              patch.title = trimmed;
              co_await r.updateTask(patch, id, false);
          });
}

// ---- note ----

void TaskDetailView::noteChanged(QUuid taskId, std::optional<JSONValue> document, QString text) {
    if (!draft_.richNoteLoaded || taskId != draft_.id) return;
    noteDraft_ = text;
    QPointer<TaskDetailView> self(this);
    QPointer<TaskListViewModeling> list(list_);
    QPointer<TaskDetailViewModel> detail(&detail_);
    auto repository = services_.taskRepository;
    noteAutosave_->schedule([self, list, detail, repository, taskId, document, text]() -> QCoro::Task<void> {
        if (list && list->task(taskId)) {
            co_await list->setDescription(document, text, taskId);
        } else if (repository) {
            const QString trimmed = text.trimmed();
            TaskPatch patch;
            patch.description = trimmed.isEmpty() ? PatchField<QString>::clear() : PatchField<QString>::set(trimmed);
            patch.descriptionRich = PatchField<JSONValue>::fromOptional(document);
            try {
                const TaskItem stored = co_await repository->updateTask(patch, taskId, false);
                if (self && self->draft_.id == taskId) {
                    self->draft_.description = stored.description;
                    self->draft_.descriptionRich = document;
                }
            } catch (...) {
                if (detail) detail->fail(std::current_exception());
            }
            co_return;
        }
        if (!self || self->draft_.id != taskId || !list) co_return;
        if (const auto listed = list->task(taskId)) {
            self->draft_.description = listed->description;
            self->draft_.descriptionRich = listed->descriptionRich;
        }
    });
}

// ---- deletion ----

void TaskDetailView::requestDelete() {
    if (isDeleting_) return;
    deleteRequest_ = DeleteRequest{draft_.seriesId};
    showDeleteDialog();
}

TaskSheetTexts::DeleteQuestion TaskDetailView::deleteQuestion(const DeleteRequest& request) const {
    return request.seriesId ? TaskSheetTexts::occurrenceQuestion(detail_.series()) : TaskSheetTexts::oneOffQuestion(draft_.title);
}

void TaskDetailView::showDeleteDialog() {
    if (!deleteRequest_) return;
    const DeleteRequest request = *deleteRequest_;
    const TaskSheetTexts::DeleteQuestion q = deleteQuestion(request);
    auto* box = new QMessageBox(QMessageBox::NoIcon, q.title, q.message, QMessageBox::NoButton, this);
    box->setObjectName(u"deleteAlert:"_s + request.id());
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<TaskDetailView> self(this);
    if (request.seriesId) {
        auto* whole = box->addButton(q.buttons[0], QMessageBox::DestructiveRole);
        auto* one = box->addButton(q.buttons[1], QMessageBox::AcceptRole);
        box->setDefaultButton(one);
        const QUuid series = *request.seriesId;
        connect(whole, &QAbstractButton::clicked, this, [self, series] {
            if (self) self->stopWholeSeries(series);
        });
        connect(one, &QAbstractButton::clicked, this, [self] {
            if (self) self->skipThisOccurrence();
        });
    } else {
        auto* del = box->addButton(q.buttons[0], QMessageBox::DestructiveRole);
        box->addButton(q.buttons[1], QMessageBox::RejectRole);
        connect(del, &QAbstractButton::clicked, this, [self] {
            if (self) self->deleteOneOff();
        });
    }
    connect(box, &QMessageBox::finished, this, [self] {
        if (self) self->deleteRequest_.reset();
    });
    dialog_ = box;
    box->open();
}

void TaskDetailView::startDeletion(std::function<QCoro::Task<void>()> flow) {
    if (isDeleting_) return;
    isDeleting_ = true;
    scheduleRebuild();
    [](std::function<QCoro::Task<void>()> flow) -> QCoro::Task<void> { co_await flow(); }(std::move(flow));
}

void TaskDetailView::deleteOneOff() {
    QPointer<TaskDetailView> self(this);
    QPointer<TaskListViewModeling> list(list_);
    QPointer<TaskDetailViewModel> detail(&detail_);
    auto repository = services_.taskRepository;
    const TaskItem task = draft_;
    auto close = services_.closeInspector;
    startDeletion([self, list, detail, repository, task, close]() -> QCoro::Task<void> {
        if (list && list->task(task.id)) {
            co_await list->deleteTask(task);
        } else if (repository) {
            try {
                co_await repository->deleteTask(task.id);
            } catch (...) {
                if (detail) detail->fail(std::current_exception());
            }
        }
        if (self) self->isDeleting_ = false;
        if (close) close();
    });
}

void TaskDetailView::skipThisOccurrence() {
    QPointer<TaskDetailView> self(this);
    QPointer<TaskListViewModeling> list(list_);
    auto series = services_.seriesRepository;
    const QUuid id = draft_.id;
    auto close = services_.closeInspector;
    startDeletion([self, list, series, id, close]() -> QCoro::Task<void> {
        try {
            if (series) co_await series->skipOccurrence(id);
        } catch (...) {
            // the list below shows whether the occurrence went
        }
        if (list) co_await list->refresh();
        if (self) self->isDeleting_ = false;
        if (close) close();
    });
}

void TaskDetailView::stopWholeSeries(QUuid seriesId) {
    QPointer<TaskDetailView> self(this);
    QPointer<TaskListViewModeling> list(list_);
    QPointer<TaskDetailViewModel> detail(&detail_);
    auto series = services_.seriesRepository;
    auto close = services_.closeInspector;
    startDeletion([self, list, detail, series, seriesId, close]() -> QCoro::Task<void> {
        bool stopped = false;
        try {
            if (series) co_await series->endSeries(seriesId);
            stopped = true;
        } catch (...) {
            if (detail) detail->fail(std::current_exception());
        }
        if (stopped && list) co_await list->refresh();
        if (self) self->isDeleting_ = false;
        if (close) close();
    });
}

void TaskDetailView::linkKey(bool unlocks) { setCoachSide(unlocks ? DependencyCoach::Side::unlocks : DependencyCoach::Side::waiting); }

void TaskDetailView::setCoachSide(std::optional<DependencyCoach::Side> side) {
    coachSide_ = side;
    if (side && TaskSheetSlots::openers().dependencyCoach) TaskSheetSlots::openers().dependencyCoach(*this, *side);
}

// ---- layout ----

void TaskDetailView::styleTitle() {
    if (!title_) return;
    const bool done = draft_.status == TaskStatus::done;
    const TextStyle style = done ? TextStyle::inter(26, FontWeight::bold)
                                 : TextStyle::inter(draft_.title.size() < 41 ? 34 : 27, FontWeight::heavy).tracked(-0.8);
    if (title_->font() != style.font()) title_->setFont(style.font());
    // The field lies on the sheet, or on the done band: no fill of its own.
    const QColor color = (done ? ShellPalette::paperFixed : ShellPalette::ink).resolve();
    title_->setStyleSheet(u"QPlainTextEdit { background: transparent; color: %1; }"_s.arg(color.name()));
    static_cast<TitleField*>(title_)->fit();
}

TaskSheetSlotContext TaskDetailView::slotContext() { return {*this, detail_, list_, *dropdown_}; }

QWidget* TaskDetailView::slotOr(TaskSheetSlot slot, QWidget* standIn) {
    auto* host = column(nullptr);
    host->setObjectName(u"slot:"_s + TaskSheetSlots::name(slot));
    QWidget* content = nullptr;
    if (const auto factory = TaskSheetSlots::factory(slot)) content = factory(slotContext());
    if (!content) content = standIn;
    if (content) host->layout()->addWidget(content);
    else host->hide();
    return host;
}

void TaskDetailView::scheduleRebuild() {
    if (rebuildPending_) return;
    rebuildPending_ = true;
    QMetaObject::invokeMethod(this, [this] {
        rebuildPending_ = false;
        rebuild();
    }, Qt::QueuedConnection);
}

void TaskDetailView::build() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    toolbarHost_ = column(this, {22, 0, 22, 0});
    toolbarHost_->setObjectName(u"TaskSheetToolbar"_s);
    toolbarHost_->setFixedHeight(toolbarHeight);
    outer->addWidget(toolbarHost_);
    outer->addWidget(new Divider(this));

    auto* columns = new QHBoxLayout;
    columns->setSpacing(0);
    outer->addLayout(columns, 1);

    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mainColumn_ = scroll_;
    auto* content = new Surface(ShellPalette::surface);
    auto* stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    main_ = stack;
    scroll_->setWidget(content);
    columns->addWidget(scroll_, 1);
    mainDivider_ = new Divider(this, Qt::Vertical);
    columns->addWidget(mainDivider_);

    side_ = new Surface(ShellPalette::paper, this);
    side_->setObjectName(u"TaskSheetSide"_s);
    side_->setFixedWidth(sideWidth);
    auto* sideColumn = new QVBoxLayout(side_);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    sideColumn->setSpacing(0);
    railHost_ = slotOr(TaskSheetSlot::calendarRail, TaskSheetSlots::factory(TaskSheetSlot::calendarRail) ? nullptr : buildRail());
    sideColumn->addWidget(railHost_);
    if (!railHost_->isHidden()) sideColumn->addWidget(new Divider(side_));
    activityHost_ = column(side_);
    sideColumn->addWidget(activityHost_, 1);
    columns->addWidget(side_);

    // The main column's fixed parts: refillable blocks and the slots between them.
    auto* header = new HeaderBlock(*reveal_, content);
    header->setObjectName(u"TaskSheetHeader"_s);
    new QVBoxLayout(header);
    stack->addWidget(header);
    stack->addWidget(slotOr(TaskSheetSlot::factsRow, nullptr));
    auto* bar = column(content, {28, 14, 28, 0});
    bar->setObjectName(u"TaskSheetBar"_s);
    stack->addWidget(bar);
    auto* focusNote = slotOr(TaskSheetSlot::focusNote, nullptr);
    focusNote->layout()->setContentsMargins(28, 8, 28, 0);
    stack->addWidget(focusNote);
    auto* notice = column(content, {28, 8, 28, 0});
    notice->setObjectName(u"TaskSheetNotice"_s);
    stack->addWidget(notice);
    stack->addSpacing(16);
    stack->addWidget(new Divider(content));

    auto* details = column(content, {28, 20, 28, 32}, 28);
    auto* sections = new QVBoxLayout;
    sections->setSpacing(24);
    static_cast<QVBoxLayout*>(details->layout())->addLayout(sections);
    callQuoteHost_ = slotOr(TaskSheetSlot::callQuote, nullptr);
    sections->addWidget(callQuoteHost_);
    auto* description = column(content);
    description->setObjectName(u"TaskSheetDescription"_s);
    sections->addWidget(description);
    sections->addWidget(slotOr(TaskSheetSlot::checklist, nullptr));
    linksGroup_ = column(content, {}, 22);
    linksGroup_->setObjectName(u"links"_s);
    linksGroup_->layout()->addWidget(slotOr(TaskSheetSlot::dependencies, nullptr));
    linksGroup_->layout()->addWidget(slotOr(TaskSheetSlot::subtasks, nullptr));
    linksGroup_->layout()->addWidget(new TaskGitHubIssueSection(draft_.id, linksGroup_));
    linksGroup_->layout()->addWidget(new TaskPullRequestsSection(draft_.id, linksGroup_));
    auto* thread = column(linksGroup_);
    thread->setObjectName(u"TaskSheetThread"_s);
    linksGroup_->layout()->addWidget(thread);
    sections->addWidget(linksGroup_);
    sections->addWidget(slotOr(TaskSheetSlot::attachments, nullptr));
    auto* footer = column(content);
    footer->setObjectName(u"TaskSheetDetails"_s);
    static_cast<QVBoxLayout*>(details->layout())->addWidget(footer);
    stack->addWidget(details);
    stack->addStretch(1);

    presence_ = new PresenceAvatars(3, this);
    presence_->setViewers(viewers_);
    auto* title = new TitleField(this);
    title->setObjectName(u"taskTitle"_s);
    title->setPlainText(draft_.title);
    title->onSubmit = [this, title] { submitTitle(title->toPlainText()); };
    connect(title, &QPlainTextEdit::textChanged, this, [this, title] {
        draft_.title = title->toPlainText();
        styleTitle();
    });
    title_ = title;
    rebuild(true);
}

void TaskDetailView::rebuild(bool header) {
    auto* content = scroll_->widget();
    mainColumn_->setVisible(!activityWide_);
    mainDivider_->setVisible(!activityWide_);
    if (activityWide_) {
        side_->setMinimumWidth(0);
        side_->setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        side_->setFixedWidth(sideWidth);
    }
    refill(toolbarHost_, [this](QVBoxLayout& l) { l.addWidget(buildToolbar(), 1); });
    if (header) {
        auto* block = static_cast<HeaderBlock*>(content->findChild<QWidget*>(u"TaskSheetHeader"_s));
        // The title field and the focus control live across rebuilds: typing goes on.
        if (title_) title_->setParent(nullptr);
        if (focusSlot_) focusSlot_->setParent(nullptr);
        refill(block, [this](QVBoxLayout& l) { l.addWidget(buildHeader()); });
        block->done = draft_.status == TaskStatus::done;
        block->update();
    }
    auto* bar = content->findChild<QWidget*>(u"TaskSheetBar"_s);
    QWidget* barContent = buildBar();
    bar->setVisible(barContent != nullptr);
    refill(bar, [barContent](QVBoxLayout& l) {
        if (barContent) l.addWidget(barContent);
    });
    auto* notice = content->findChild<QWidget*>(u"TaskSheetNotice"_s);
    notice->setVisible(detail_.statusMessage().has_value());
    refill(notice, [this, notice](QVBoxLayout& l) {
        if (!detail_.statusMessage()) return;
        auto* row = new QWidget(notice);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(6);
        h->addWidget(label(*detail_.statusMessage(), ShellFont::callout, ShellPalette::muted, row));
        auto* dismiss = new ShellButton(QString(), u"xmark"_s, {ShellButtonStyle::Kind::ghost, true}, row);
        dismiss->setControlSize(ControlSize::small);
        dismiss->setAccessibleName(u"Dismiss"_s);
        connect(dismiss, &QAbstractButton::clicked, this, &TaskDetailView::dismissStatus);
        h->addWidget(dismiss);
        h->addStretch(1);
        l.addWidget(row);
    });
    refillCallQuote();
    // The note's editor outlives the block around it.
    if (noteEditor_) noteEditor_->setParent(this);
    refill(content->findChild<QWidget*>(u"TaskSheetDescription"_s), [this](QVBoxLayout& l) { l.addWidget(buildDescription()); });
    auto* thread = content->findChild<QWidget*>(u"TaskSheetThread"_s);
    QWidget* threadContent = buildThread();
    thread->setVisible(threadContent != nullptr);
    refill(thread, [threadContent](QVBoxLayout& l) {
        if (threadContent) l.addWidget(threadContent);
    });
    refill(content->findChild<QWidget*>(u"TaskSheetDetails"_s), [this](QVBoxLayout& l) { l.addWidget(buildDetails()); });
    refill(activityHost_, [this](QVBoxLayout& l) { l.addWidget(buildActivity(), 1); });
}

QString TaskDetailView::toolbarSummary() const {
    QStringList texts;
    for (const QAbstractButton* b : toolbarHost_->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() && isVisible()) continue;
        texts << (b->text().isEmpty() ? b->accessibleName() : b->text());
    }
    return texts.join(u" | "_s);
}

QString TaskDetailView::barSummary() const {
    QStringList texts;
    auto* bar = scroll_->widget()->findChild<QWidget*>(u"TaskSheetBar"_s);
    for (const QAbstractButton* b : bar->findChildren<QAbstractButton*>()) texts << b->text();
    for (const KitLabel* l : bar->findChildren<KitLabel*>()) texts << l->text();
    return texts.join(u" | "_s);
}

}  // namespace velmora
