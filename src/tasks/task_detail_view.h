#pragma once
// The sheet that shows one task in full and edits it in place. It works on a copy of the task
// (the draft): the task's own fields are written through the list's model, or through the task
// repository when the list does not hold the task; everything else through the detail model.
// Loads are keyed by the task's id and cancelled when the sheet goes; writes run to their end;
// a note edit is saved 0.8 s after the last change, and at once on a task switch or close.
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "capture/dependency_coach.h"
#include "foundation/async.h"
#include "models/task_item.h"
#include "sync/presence_tracker.h"
#include "tasks/task_list_source.h"
#include "tasks/task_sheet_slots.h"
#include "tasks/task_sheet_texts.h"
#include "ui/themed.h"

class QBoxLayout;
class QPlainTextEdit;

class QScrollArea;
class QVBoxLayout;

namespace velmora {

class Autosave;
class CalendarRepositoring;
class TaskCalendarRail;
class TaskTimeModel;
class DoneReveal;
class KitLabel;
class PresenceAvatars;
class RichNoteEditorView;
class SeriesRepositoring;
class SheetDropdown;
class StatusKeyMonitor;
class TaskDetailViewModel;
class TaskListViewModeling;
class TaskRepositoring;

class TaskDetailView : public Themed<QWidget> {
    Q_OBJECT
public:
    struct DeleteRequest {
        std::optional<QUuid> seriesId;  // an occurrence of this series; none: a one-off task
        QString id() const { return seriesId ? seriesId->toString(QUuid::WithoutBraces) : QStringLiteral("one-off"); }
        friend bool operator==(const DeleteRequest&, const DeleteRequest&) = default;
    };
    enum class Anchor { links };

    struct Services {
        std::shared_ptr<TaskRepositoring> taskRepository;      // writes for a task the list lacks
        std::shared_ptr<SeriesRepositoring> seriesRepository;  // "This one" and "Whole series"
        std::function<void()> closeInspector;                  // after every deletion
        std::function<bool()> popoverOpen;                     // for the status keys
        TaskSheetTexts::WebMailHosts webMail;
        std::shared_ptr<CalendarRepositoring> calendarRepository;  // the time rail; none: no rail
    };

    static constexpr int sideWidth = 380;
    static constexpr int toolbarHeight = 50;

    TaskDetailView(TaskListViewModeling* list, TaskDetailViewModel& detail, const TaskItem& task, QList<Viewer> viewers,
                   Services services, QWidget* parent = nullptr);
    ~TaskDetailView() override;

    const TaskItem& draft() const { return draft_; }
    TaskDetailViewModel& detail() const { return detail_; }
    TaskListViewModeling* list() const { return list_; }
    SheetDropdown& dropdown() const { return *dropdown_; }
    const QString& noteDraft() const { return noteDraft_; }
    // The note's editor once the note has arrived (none while it is read, or when the slot's
    // factory fills the place).
    RichNoteEditorView* noteEditor() const;
    // The time rail and its model (none without a calendar repository, or when a factory fills
    // the rail's slot).
    TaskCalendarRail* rail() const { return rail_; }
    TaskTimeModel* timeModel() const { return time_; }
    Autosave& noteAutosave() const { return *noteAutosave_; }
    const std::optional<DeleteRequest>& deleteRequest() const { return deleteRequest_; }
    bool isDeleting() const { return isDeleting_; }
    bool activityWide() const { return activityWide_; }
    bool isFolded() const;
    const std::optional<DependencyCoach::Side>& coachSide() const { return coachSide_; }
    StatusKeyMonitor& statusKeys() const { return *statusKeys_; }
    DoneReveal& reveal() const { return *reveal_; }

    // Shows another task in the same sheet: the note's waiting save runs first.
    void showTask(const TaskItem& task);
    void setViewers(const QList<Viewer>& viewers);

    // ---- the draft's own fields (each change is written) ----
    // The status handler of the keys and the facts row: same status does nothing; into done
    // plays the reveal first.
    void setStatus(TaskStatus status);
    void setPriority(TaskPriority priority);
    void setDeadline(std::optional<QDateTime> deadline);
    void setStartDate(std::optional<QDateTime> day);
    void setEstimate(std::optional<qint64> minutes);
    void revealIfBecomingDone(TaskStatus status);
    void toggleDone();
    void startedFocus();
    // Return in the title field.
    void submitTitle(const QString& title);

    // ---- note ----
    // The editor's change: ignored until the note has arrived or for another task.
    void noteChanged(QUuid taskId, std::optional<JSONValue> document, QString text);

    // ---- dialogs and panels ----
    void requestDelete();
    void linkKey(bool unlocks);
    void setCoachSide(std::optional<DependencyCoach::Side> side);
    void toggleFold();
    void toggleActivityWide();
    void jumpToLinks();
    void dismissStatus();
    // A message of the time rail: shown in the sheet's alert.
    void reportRailError(const QString& message);
    // The deletion flows (the dialog's buttons); a second start while one runs does nothing.
    void deleteOneOff();
    void skipThisOccurrence();
    void stopWholeSeries(QUuid seriesId);

    // What the dialogs say, for the request on show.
    TaskSheetTexts::DeleteQuestion deleteQuestion(const DeleteRequest& request) const;
    QMessageBox* openDialog() const { return dialog_; }

    // Texts on show, for tests and accessibility.
    QString toolbarSummary() const;
    QString barSummary() const;

signals:
    void draftChanged();
    // For the time rail: reload after a status change, and load on a new task.
    void statusWritten();
    void shownTaskChanged(QUuid taskId);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void paletteChanged() override;

private:
    void build();
    // `header` also rebuilds the header (status, title look, done band).
    void rebuild(bool header = false);
    void scheduleRebuild();
    void startLoads();
    void takeRichNote();
    void setDraft(const TaskItem& task);
    void styleTitle();
    void startDeletion(std::function<QCoro::Task<void>()> flow);
    void showDeleteDialog();
    QWidget* slotOr(TaskSheetSlot slot, QWidget* standIn);
    RichNoteEditorView* hostedNoteEditor();
    QWidget* buildRail();
    void loadTime();
    void openBookTime(QWidget* anchor);
    void refillCallQuote();
    TaskSheetSlotContext slotContext();

    // Writes one field: through the list when it holds the task, else through the repository.
    void write(std::function<QCoro::Task<void>(TaskListViewModeling&)> viaList,
               std::function<QCoro::Task<void>(TaskRepositoring&)> viaRepository);

    QWidget* buildToolbar();
    QWidget* buildHeader();
    QWidget* buildBar();
    QWidget* buildDescription();
    QWidget* buildThread();
    QWidget* buildDetails();
    QWidget* buildActivity();

    QPointer<TaskListViewModeling> list_;
    TaskDetailViewModel& detail_;
    Services services_;
    QList<Viewer> viewers_;
    TaskItem draft_;
    SheetDropdown* dropdown_;
    QString noteDraft_;
    Autosave* noteAutosave_;
    DoneReveal* reveal_;
    StatusKeyMonitor* statusKeys_;
    std::optional<DeleteRequest> deleteRequest_;
    bool isDeleting_ = false;
    bool foldWhenQuiet_ = false;
    bool activityWide_ = false;
    std::optional<DependencyCoach::Side> coachSide_;
    KeyedTask loads_;
    bool rebuildPending_ = false;
    bool errorShown_ = false;

    QVBoxLayout* main_ = nullptr;
    QWidget* mainColumn_ = nullptr;
    QWidget* mainDivider_ = nullptr;
    QWidget* side_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* toolbarHost_ = nullptr;
    QWidget* linksGroup_ = nullptr;
    QWidget* railHost_ = nullptr;
    QWidget* activityHost_ = nullptr;
    QVBoxLayout* contentColumn_ = nullptr;
    QPlainTextEdit* title_ = nullptr;
    QWidget* focusSlot_ = nullptr;
    TaskTimeModel* time_ = nullptr;
    TaskCalendarRail* rail_ = nullptr;  // lives in the side column as long as the sheet
    QPointer<RichNoteEditorView> noteEditor_;
    QWidget* callQuoteHost_ = nullptr;
    std::optional<TaskCallContext> shownCall_;  // what the call quote shows; rebuilt only when it changes  // kept across rebuilds: the cursor and undo go on
    PresenceAvatars* presence_ = nullptr;
    QPointer<QMessageBox> dialog_;
    QList<QPointer<QWidget>> hosted_;  // slot widgets kept across rebuilds
};

}  // namespace velmora
