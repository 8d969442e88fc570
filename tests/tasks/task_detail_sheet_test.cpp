// The task sheet's model and the sheet over the recording transport: the cycle test, the
// checklist's sort orders and rollbacks, upload limits, nudge and template notices, the load
// and its reset, and the sheet itself offscreen (its texts, status writes, the done reveal, the
// delete questions, the note's autosave and writes for a task the list does not hold).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include "foundation/notification_center.h"
#include "foundation/user_defaults.h"
#include "foundation/uuid_text.h"
#include "repositories/repository_test_support.h"
#include "stores/autosave.h"
#include "support/async_runner.h"
#include "tasks/detail_block.h"
#include "tasks/presence_avatars.h"
#include "tasks/rich_note_editor_view.h"
#include "tasks/task_book_time_picker.h"
#include "tasks/task_calendar_rail.h"
#include "tasks/task_call_quote.h"
#include "tasks/task_time_model.h"
#include "tasks/sheet_dropdown.h"
#include "tasks/status_keys.h"
#include "tasks/task_detail_view.h"
#include "tasks/task_detail_view_model.h"
#include "tasks/task_list_double.h"
#include "ui/done_signs.h"
#include "ui/palette.h"
#include "ui/testing/snapshot.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

QUuid idOf(int n) { return QUuid::fromString(u"{00000000-0000-4000-8000-%1}"_s.arg(n, 12, 10, QChar(u'0'))); }
QString up(int n) { return uuidUpper(idOf(n)); }

QByteArray checklistRow(int id, int sort, bool done = false) {
    return (u"{\"id\":\""_s + up(id) + u"\",\"task_id\":\""_s + up(1) + u"\",\"title\":\"Item "_s + QString::number(id) +
            u"\",\"is_completed\":"_s + (done ? u"true"_s : u"false"_s) + u",\"sort_order\":"_s + QString::number(sort) + u"}"_s)
        .toUtf8();
}

QByteArray linkRow(int id, int waiting, int blocker) {
    return (u"{\"id\":\""_s + up(id) + u"\",\"task_id\":\""_s + up(waiting) + u"\",\"blocked_by_task_id\":\""_s + up(blocker) +
            u"\"}"_s)
        .toUtf8();
}

struct SheetModel : test::RepositoryHarness {
    TaskDetailViewModel detail{idOf(900), idOf(10), TaskDetailViewModel::Collaborators::from(bundle)};

    // Puts the model on task 1 without any request.
    void showTask1() {
        rc.transport->setFallback(HttpResponse{200, {{"Content-Type", "application/json"}}, "[]"});
        test::finish(detail.load(idOf(1), false));
        rc.transport->clear();
    }
};

TEST_F(SheetModel, ACycleIsRefusedWithoutAnInsert) {
    showTask1();
    // Task 2 already waits on task 1: task 1 may not wait on task 2.
    reply("[" + linkRow(501, 2, 1) + "]");
    test::finish(detail.addBlocker(idOf(2)));
    EXPECT_EQ(detail.errorMessage(), u"Those two would wait on each other, so I didn't link them."_s);
    ASSERT_EQ(requests().size(), 1);
    EXPECT_EQ(requests()[0].method, "GET");

    // Through a chain: 2 waits on 3, 3 waits on 1.
    detail.setErrorMessage(std::nullopt);
    rc.transport->clear();
    reply("[" + linkRow(502, 2, 3) + "]");
    reply("[" + linkRow(503, 3, 1) + "]");
    test::finish(detail.linkDependency(idOf(1), idOf(2)));
    EXPECT_EQ(detail.errorMessage(), u"Those two would wait on each other, so I didn't link them."_s);
    EXPECT_EQ(requests().size(), 2);

    // Equal ids are refused without a read; from a section they change nothing at all.
    rc.transport->clear();
    detail.setErrorMessage(std::nullopt);
    test::finish(detail.linkDependency(idOf(4), idOf(4)));
    EXPECT_EQ(detail.errorMessage(), u"Those two would wait on each other, so I didn't link them."_s);
    detail.setErrorMessage(std::nullopt);
    test::finish(detail.addBlocker(idOf(1)));
    EXPECT_FALSE(detail.errorMessage());
    EXPECT_TRUE(requests().isEmpty());
}

TEST_F(SheetModel, ALinkIsAnnouncedAndReread) {
    showTask1();
    int announced = 0;
    NotificationCenter::defaultCenter().observe(notifications::velmoraLinksChanged, &detail, [&](const Notification&) { ++announced; });
    reply("[]");                            // nothing waits further on task 2
    reply("", 201);                         // insert
    reply("[" + linkRow(504, 1, 2) + "]");  // blockers
    reply("[]");                            // dependents
    test::finish(detail.addBlocker(idOf(2)));
    EXPECT_EQ(announced, 1);
    EXPECT_FALSE(detail.errorMessage());
    ASSERT_EQ(detail.dependencies().size(), 1);
    EXPECT_TRUE(detail.otherBlockers().isEmpty());
    EXPECT_EQ(test::bodyOf(requests()[1]).toObject()[u"created_by"_s].toString(), up(10));
}

TEST_F(SheetModel, ChecklistSortOrdersAndRollbacks) {
    showTask1();
    reply("[" + checklistRow(21, 0) + "]");
    test::finish(detail.addChecklistItem(u"  First  \n"_s));
    EXPECT_EQ(test::bodyOf(requests().last()).toObject()[u"sort_order"_s].toInt(), 0);
    EXPECT_EQ(test::bodyOf(requests().last()).toObject()[u"title"_s].toString(), u"First"_s);
    reply("[" + checklistRow(22, 1) + "]");
    test::finish(detail.addChecklistItem(u"Second"_s));
    reply("[" + checklistRow(23, 2) + "]");
    test::finish(detail.addChecklistItem(u"Third"_s));
    ASSERT_EQ(detail.checklist().size(), 3);

    // A removal leaves a gap: the next item takes the count, 2 again.
    reply("", 204);
    test::finish(detail.removeChecklistItem(idOf(22)));
    reply("[" + checklistRow(24, 2) + "]");
    test::finish(detail.addChecklistItem(u"Fourth"_s));
    EXPECT_EQ(test::bodyOf(requests().last()).toObject()[u"sort_order"_s].toInt(), 2);

    // Blank titles send nothing.
    const qsizetype sent = requests().size();
    test::finish(detail.addChecklistItem(u" \n "_s));
    EXPECT_EQ(requests().size(), sent);

    // A refused tick shows the item open again; a refused removal puts it back in place.
    refuse();
    test::finish(detail.toggleChecklistItem(idOf(21)));
    EXPECT_FALSE(detail.checklist()[0].isCompleted);
    EXPECT_TRUE(detail.errorMessage());
    EXPECT_EQ(detail.openChecklistCount(), 3);
    const QList<ChecklistItem> before = detail.checklist();
    refuse();
    test::finish(detail.removeChecklistItem(idOf(23)));
    EXPECT_EQ(detail.checklist(), before);
}

TEST_F(SheetModel, UploadsCheckTheSizeBeforeReading) {
    showTask1();
    QTemporaryDir dir;
    const auto fileOf = [&](const QString& name, qint64 size) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        EXPECT_TRUE(f.resize(size));  // sparse: no bytes written
        return QUrl::fromLocalFile(f.fileName());
    };
    const QByteArray row = R"({"id":"00000000-0000-4000-8000-000000000031","task_id":")" + up(1).toUtf8() +
                           R"(","file_name":"a.txt","file_url":"u","file_type":"file"})";
    const QByteArray exactRow = R"({"id":"00000000-0000-4000-8000-000000000032","task_id":")" + up(1).toUtf8() +
                                R"(","file_name":"exact.bin","file_url":"u","file_type":"file"})";
    reply(R"({"Key":"attachments/a"})");
    reply(row);
    reply(R"({"Key":"attachments/b"})");
    reply(exactRow);
    test::finish(detail.uploadFiles({fileOf(u"a.txt"_s, 10), fileOf(u"big.bin"_s, TaskDetailViewModel::uploadLimit + 1),
                                     fileOf(u"exact.bin"_s, TaskDetailViewModel::uploadLimit)}));
    EXPECT_EQ(detail.errorMessage(), u"\"big.bin\" is over the 50 MB limit."_s);
    ASSERT_EQ(detail.attachments().size(), 2);
    EXPECT_EQ(detail.attachments()[0].fileName, u"exact.bin"_s);  // the latest first
    EXPECT_EQ(requests().size(), 4);
    EXPECT_FALSE(detail.isUploading());

    // Nothing to do: no flag, no request.
    rc.transport->clear();
    test::finish(detail.uploadFiles({}));
    EXPECT_TRUE(requests().isEmpty());
}

TEST_F(SheetModel, NoticesOfTemplatesAndNudges) {
    showTask1();
    ProjectTemplate launch;
    launch.id = idOf(40);
    launch.name = u"Launch"_s;
    reply("[]");
    TaskItem task;
    task.title = u"Write it"_s;
    test::finish(detail.addToTemplate(launch, task));
    EXPECT_EQ(detail.statusMessage(), u"Added to “Launch”. Organize it there when you're ready."_s);

    struct Case {
        qint64 count;
        bool throttled;
        QString text;
    };
    for (const Case& c : QList<Case>{{0, true, u"Already nudged recently. Give them a little time."_s},
                                     {0, false, u"No teammate to nudge on this task."_s},
                                     {1, false, u"Nudge sent. They got a notification and an email."_s},
                                     {3, false, u"Nudge sent to 3 people."_s}})
        EXPECT_EQ(TaskDetailViewModel::nudgeMessage(c.count, c.throttled), c.text);

    refuse();
    test::finish(detail.nudge());
    EXPECT_TRUE(detail.errorMessage());
    EXPECT_FALSE(detail.isNudging());
}

TEST_F(SheetModel, ALoadOfTheSameTaskAsksNothingAndAnotherTaskStartsAfresh) {
    showTask1();
    test::finish(detail.load(idOf(1), false));
    EXPECT_TRUE(requests().isEmpty());  // same task, not forced
    test::finish(detail.load(idOf(2), false));
    EXPECT_EQ(detail.taskId(), idOf(2));
    EXPECT_FALSE(detail.isLoading());
    EXPECT_GE(requests().size(), 11);
    EXPECT_FALSE(detail.errorMessage());  // failed parts show empty, never a message
}

// ---- the sheet ----

struct Sheet : SheetModel {
    test::TaskListDouble list;
    TaskItem task;
    QStringList closed;

    void SetUp() override {
        SheetModel::SetUp();
        task.id = idOf(1);
        task.projectId = idOf(60);
        task.title = u"Plan the offsite"_s;
        task.createdAt = QDateTime(QDate(2025, 3, 4), QTime(9, 0), QTimeZone::utc());
        list.rows = {task};
        rc.transport->setFallback(HttpResponse{200, {{"Content-Type", "application/json"}}, "[]"});
    }
    bool withCalendar = false;
    std::unique_ptr<TaskDetailView> make(TaskListViewModeling* on, QList<Viewer> viewers = {}) {
        TaskDetailView::Services services;
        if (withCalendar) services.calendarRepository = bundle.calendar;
        services.taskRepository = bundle.task;
        services.seriesRepository = bundle.series;
        services.closeInspector = [this] { closed << u"closed"_s; };
        auto view = std::make_unique<TaskDetailView>(on, detail, task, std::move(viewers), services);
        view->resize(1100, 760);
        return view;
    }
};

TEST_F(Sheet, ShowsItsTextsAndWritesStatusesThroughTheList) {
    auto view = make(&list);
    view->show();
    test::drain();
    EXPECT_TRUE(view->findChild<QPlainTextEdit*>(u"taskTitle"_s));
    EXPECT_EQ(view->findChild<KitLabel*>(u"addedLine"_s)->text(), u"TO DO · ADDED TUE 4 MAR"_s);
    EXPECT_TRUE(view->toolbarSummary().contains(u"Move to project"_s));
    EXPECT_TRUE(view->toolbarSummary().contains(u"Notify me"_s));
    EXPECT_TRUE(view->toolbarSummary().contains(u"Add to template"_s));
    EXPECT_EQ(view->findChild<FactChip*>(u"templateMenu"_s)->toolTip(), u"No templates or playbooks in this workspace yet"_s);
    EXPECT_FALSE(view->findChild<QWidget*>(u"remindButton"_s));
    EXPECT_FALSE(view->findChild<PresenceAvatars*>()->isVisible());
    EXPECT_EQ(view->findChild<KitLabel*>(u"watchersText"_s)->text(), u"Nobody"_s);
    EXPECT_EQ(view->findChild<KitLabel*>(u"activityHeading"_s)->text(), u"Activity"_s);
    EXPECT_TRUE(view->findChild<KitLabel*>(u"readingNote"_s));  // no note arrived: still reading
    view->setStatus(TaskStatus::todo);  // same status: nothing
    EXPECT_TRUE(list.writes.isEmpty());

    view->findChild<QAbstractButton*>(u"markDone"_s)->click();
    test::drain();
    EXPECT_EQ(list.writes, (QList<std::pair<TaskStatus, QUuid>>{{TaskStatus::done, idOf(1)}}));
    EXPECT_FALSE(view->findChild<QAbstractButton*>(u"markDone"_s));
    EXPECT_TRUE(view->findChild<TaskDoneCard*>());
    view->toggleDone();
    EXPECT_EQ(list.writes.last(), std::make_pair(TaskStatus::todo, idOf(1)));

    view->setDeadline(QDateTime(QDate(2025, 3, 9), QTime(0, 0), QTimeZone::utc()));
    view->setDeadline(std::nullopt);
    view->setStartDate(std::nullopt);  // already none: nothing
    view->setEstimate(45);
    view->setEstimate(std::nullopt);
    view->setPriority(TaskPriority::high);
    test::drain();
    EXPECT_EQ(list.calls, (QStringList{u"setDeadline 2025-03-09T00:00:00Z"_s, u"setDeadline clear"_s, u"setEstimate 45"_s,
                                       u"setEstimate none"_s, u"setPriority 0"_s}));
}

TEST_F(Sheet, StatusKeysReachTheSheetOnlyOutsideTextControls) {
    auto view = make(&list);
    view->show();
    QApplication::setActiveWindow(view.get());
    test::drain();
    if (QApplication::activeWindow() != view.get()) GTEST_SKIP() << "the platform gives no active window";
    view->setFocus();
    QKeyEvent three(QEvent::KeyPress, Qt::Key_3, Qt::NoModifier, u"3"_s);
    EXPECT_TRUE(view->statusKeys().handle(&three));
    EXPECT_EQ(view->draft().status, TaskStatus::review);
    QKeyEvent shifted(QEvent::KeyPress, Qt::Key_1, Qt::ShiftModifier, u"!"_s);
    EXPECT_FALSE(view->statusKeys().handle(&shifted));
    QKeyEvent keypad(QEvent::KeyPress, Qt::Key_4, Qt::KeypadModifier, u"4"_s);
    EXPECT_TRUE(view->statusKeys().handle(&keypad));
    EXPECT_EQ(view->draft().status, TaskStatus::done);
    QKeyEvent less(QEvent::KeyPress, Qt::Key_Less, Qt::ShiftModifier, u"<"_s);
    EXPECT_TRUE(view->statusKeys().handle(&less));
    EXPECT_EQ(view->coachSide(), DependencyCoach::Side::waiting);

    view->findChild<QPlainTextEdit*>(u"taskTitle"_s)->setFocus();
    QKeyEvent two(QEvent::KeyPress, Qt::Key_2, Qt::NoModifier, u"2"_s);
    EXPECT_FALSE(view->statusKeys().handle(&two));
    EXPECT_EQ(view->draft().status, TaskStatus::done);
}

TEST_F(Sheet, DeleteQuestionsAndFlows) {
    auto view = make(&list);
    view->show();
    test::drain();
    view->requestDelete();
    ASSERT_TRUE(view->openDialog());
    EXPECT_EQ(view->openDialog()->objectName(), u"deleteAlert:one-off"_s);
    EXPECT_EQ(view->openDialog()->text(), u"This removes the task and everything in it. There's no undo."_s);
    EXPECT_EQ(view->openDialog()->windowTitle(), u"Delete “Plan the offsite”?"_s);
    for (QAbstractButton* b : view->openDialog()->buttons())
        if (b->text() == u"Delete"_s) b->click();
    test::drain();
    EXPECT_EQ(list.calls, (QStringList{u"deleteTask"_s}));
    EXPECT_EQ(closed, (QStringList{u"closed"_s}));
    EXPECT_FALSE(view->isDeleting());

    // An occurrence: "Whole series" fails, the message shows and the sheet still closes.
    task.seriesId = idOf(70);
    auto occurrence = make(&list);
    occurrence->show();
    test::drain();
    occurrence->requestDelete();
    EXPECT_EQ(occurrence->openDialog()->objectName(), u"deleteAlert:"_s + idOf(70).toString(QUuid::WithoutBraces));
    EXPECT_EQ(occurrence->openDialog()->windowTitle(), u"Delete a repeating task"_s);
    rc.transport->setFallback(HttpResponse{403, {{"Content-Type", "application/json"}}, R"({"code":"42501","message":"refused"})"});
    occurrence->stopWholeSeries(idOf(70));
    test::drain();
    EXPECT_TRUE(detail.errorMessage());
    EXPECT_EQ(closed.size(), 2);
    EXPECT_FALSE(list.calls.contains(u"refresh"_s));
    // "This one": a refused skip still refreshes and closes.
    occurrence->skipThisOccurrence();
    test::drain();
    EXPECT_TRUE(list.calls.contains(u"refresh"_s));
    EXPECT_EQ(closed.size(), 3);
}

TEST_F(Sheet, TheNoteSavesOnceAfterABurstAndAtOnceOnClose) {
    TestClock& c = clock;
    rc.transport->setFallback(HttpResponse{200, {{"Content-Type", "application/json"}}, R"({"description_rich":null})"});
    auto view = make(&list);
    view->show();
    test::drain();
    ASSERT_TRUE(view->draft().richNoteLoaded);
    for (int i = 1; i <= 5; ++i) {
        view->noteChanged(idOf(1), std::nullopt, u"Draft "_s + QString::number(i));
        c.advance(300ms);
        test::drain();
    }
    view->noteChanged(idOf(2), std::nullopt, u"Another task"_s);  // ignored
    EXPECT_TRUE(list.calls.isEmpty());
    c.advance(800ms);
    test::drain();
    EXPECT_EQ(list.calls, (QStringList{u"setDescription Draft 5"_s}));
    EXPECT_EQ(view->draft().description, u"Draft 5"_s);

    view->noteChanged(idOf(1), std::nullopt, u"Last words"_s);
    view.reset();  // closing within 0.8 s still saves
    test::drain();
    EXPECT_EQ(list.calls.last(), u"setDescription Last words"_s);
}

TEST_F(Sheet, WritesForATaskTheListLacksGoThroughTheRepository) {
    auto view = make(nullptr);
    view->show();
    test::drain();
    rc.transport->clear();
    refuse();
    view->setPriority(TaskPriority::low);
    test::drain();
    ASSERT_EQ(requests().size(), 1);
    EXPECT_EQ(requests()[0].method, "PATCH");
    EXPECT_EQ(test::bodyOf(requests()[0]).toObject()[u"priority"_s].toString(), u"low"_s);
    EXPECT_TRUE(detail.errorMessage());  // the sheet's alert shows it
}

TEST_F(Sheet, ADraftMarkedLoadedStillTakesTheFetchedNote) {
    task.richNoteLoaded = true;
    task.description = u"Old text"_s;
    // Every read answers the note's row: the lists fail quietly, the note arrives.
    rc.transport->setFallback(HttpResponse{200, {{"Content-Type", "application/json"}},
                                           R"({"description_rich":[{"type":"paragraph","content":[{"type":"text","text":"Fresh"}]}]})"});
    auto view = make(&list);
    EXPECT_FALSE(view->draft().richNoteLoaded);
    view->show();
    test::drain();
    ASSERT_TRUE(view->draft().richNoteLoaded);
    ASSERT_EQ(list.richNotes.size(), 1);
    EXPECT_TRUE(view->draft().descriptionRich.has_value());
}

TEST_F(Sheet, TheNoteIsEditedInPlaceThroughTheAutosaveAndUploadsThroughTheRepository) {
    TestClock& c = clock;
    rc.transport->setFallback(HttpResponse{200, {{"Content-Type", "application/json"}},
                                           R"({"description_rich":[{"type":"paragraph","content":[{"type":"text","text":"Fresh"}]}]})"});
    auto view = make(&list);
    EXPECT_EQ(view->noteEditor(), nullptr);  // "Reading the note…" until it arrives
    view->show();
    test::drain();
    RichNoteEditorView* editor = view->noteEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->taskId(), idOf(1));
    EXPECT_EQ(editor->editor()->toPlainText(), u"Fresh"_s);

    // Loading posts nothing, and redraws keep the same editor without reloading it.
    view->toggleFold();
    c.advance(1s);
    test::drain();
    EXPECT_TRUE(list.calls.isEmpty());
    EXPECT_EQ(view->noteEditor(), editor);
    EXPECT_EQ(editor->loads(), 1);

    QTextCursor end(editor->editor()->document());
    end.movePosition(QTextCursor::End);
    end.insertText(u" plans"_s);
    test::drain();
    EXPECT_TRUE(list.calls.isEmpty());
    c.advance(800ms);
    test::drain();
    EXPECT_EQ(list.calls, (QStringList{u"setDescription Fresh plans"_s}));
    EXPECT_EQ(view->noteEditor(), editor);
    EXPECT_EQ(editor->editor()->toPlainText(), u"Fresh plans"_s);

    // A placed file is stored beside the task's attachments, with no attachment row.
    rc.transport->clear();
    reply(R"({"Key": "attachments/x"})");
    test::finish(editor->addFiles({{u"board.png"_s, {}, "PNG"}}, 0));
    ASSERT_FALSE(requests().isEmpty());
    EXPECT_EQ(requests()[0].method, "POST");
    EXPECT_TRUE(requests()[0].url.path().startsWith(u"/storage/v1/object/attachments/"_s + uuidLower(idOf(1)) + u'/'));

    // Another task reloads the editor once its note arrives.
    TaskItem other = task;
    other.id = idOf(2);
    other.title = u"Book the venue"_s;
    list.rows.append(other);
    view->showTask(other);
    test::drain();
    ASSERT_NE(view->noteEditor(), nullptr);
    EXPECT_EQ(view->noteEditor()->taskId(), idOf(2));
}

TEST_F(Sheet, TheTimeRailFollowsTheShownTaskAndBooksThroughTheDropdown) {
    EXPECT_EQ(make(&list)->rail(), nullptr);  // no calendar, no rail
    withCalendar = true;
    auto view = make(&list);
    ASSERT_NE(view->rail(), nullptr);
    const auto blockReads = [this] {
        qsizetype n = 0;
        for (const auto& r : requests()) n += r.url.path().endsWith(u"/calendar_blocks"_s) && r.method == "GET";
        return n;
    };
    rc.transport->clear();
    view->show();
    test::drain();
    EXPECT_TRUE(view->rail()->isVisible());
    EXPECT_EQ(view->timeModel()->taskId(), idOf(1));
    EXPECT_EQ(view->timeModel()->userId(), idOf(10));
    EXPECT_EQ(blockReads(), 1);

    // A status write reloads; another task binds the model to it.
    view->setStatus(TaskStatus::inProgress);
    test::drain();
    EXPECT_EQ(blockReads(), 2);
    TaskItem other = task;
    other.id = idOf(2);
    list.rows.append(other);
    view->showTask(other);
    test::drain();
    EXPECT_EQ(view->timeModel()->taskId(), idOf(2));
    EXPECT_EQ(blockReads(), 3);

    // "Book time" opens the picker in the sheet's dropdown; the picker closes it.
    QWidget* anchor = view->rail()->bookTimeAnchor();
    emit view->rail()->bookTimeRequested(anchor ? anchor : view->rail());
    ASSERT_EQ(view->dropdown().openId(), u"book-time"_s);
    std::unique_ptr<QWidget> content(view->dropdown().content()());
    auto* picker = qobject_cast<TaskBookTimePicker*>(content.get());
    ASSERT_NE(picker, nullptr);
    emit picker->closeRequested();
    EXPECT_FALSE(view->dropdown().openId());
}

TEST_F(Sheet, TheCallQuoteShowsOnlyForATaskFromACall) {
    // Every read answers one object: the call context and the note read their own fields.
    rc.transport->setFallback(HttpResponse{200, {{"Content-Type", "application/json"}},
                                           R"({"recording_id":")" + up(70).toUtf8() +
                                               R"(","title":"Weekly sync","at":42,"lines":[{"speaker":"Ana","text":"Let's plan the offsite","ts":40}],"description_rich":null})"});
    auto view = make(&list);
    view->show();
    test::drain();
    ASSERT_TRUE(detail.callContext());
    auto* quote = view->findChild<TaskCallQuote*>(u"callQuote"_s);
    ASSERT_NE(quote, nullptr);
    EXPECT_TRUE(quote->isVisible());
    ASSERT_EQ(quote->lineButtons().size(), 1);

    // A line opens the recording at its moment; redraws keep the same quote.
    std::optional<RecordingMoment> opened;
    NotificationCenter::defaultCenter().observe(notifications::velmoraOpenRecording, view.get(), [&](const Notification& n) {
        opened = n.object.value<RecordingMoment>();
    });
    quote->lineButtons()[0]->click();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->recordingId, idOf(70));
    EXPECT_EQ(opened->seconds, 40.0);
    view->toggleFold();
    test::drain();
    EXPECT_EQ(view->findChild<TaskCallQuote*>(u"callQuote"_s), quote);

    // A task from nowhere in particular shows none.
    rc.transport->setFallback(HttpResponse{200, {{"Content-Type", "application/json"}}, "[]"});
    TaskItem other = task;
    other.id = idOf(2);
    list.rows.append(other);
    view->showTask(other);
    test::drain();
    EXPECT_FALSE(detail.callContext());
    EXPECT_FALSE(view->findChild<QWidget*>(u"slot:callQuote"_s)->isVisibleTo(view.get()));
}

TEST_F(Sheet, ActivityWideAndTheFold) {
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(u"d.json"_s));
    UserDefaults::setStandard(&defaults);
    auto view = make(&list);
    view->show();
    test::drain();
    EXPECT_FALSE(view->isFolded());  // no comments: unfolded
    view->toggleFold();
    EXPECT_TRUE(view->isFolded());
    EXPECT_FALSE(defaults.storedValue(u"taskDetail.calendarFolded"_s).isValid());
    auto* wide = view->findChild<QAbstractButton*>(u"activityWide"_s);
    EXPECT_EQ(wide->toolTip(), u"Open the conversation wide"_s);
    view->toggleActivityWide();
    test::drain();
    EXPECT_TRUE(view->activityWide());
    EXPECT_EQ(view->findChild<QAbstractButton*>(u"activityWide"_s)->toolTip(), u"Back to the side"_s);
    UserDefaults::setStandard(nullptr);
}

TEST(SheetParts, DropdownPlacementAndToggling) {
    const QSizeF layer(800, 1000), card(200, 300);
    EXPECT_EQ(SheetDropdownLayer::placement(QRectF(2, 10, 40, 20), layer, card), QPointF(8, 36));
    // 439 points below: raised to max(H - 560, 8).
    EXPECT_EQ(SheetDropdownLayer::placement(QRectF(100, 1000 - 439 - 6 - 20, 40, 20), layer, card).y(), 440);
    EXPECT_EQ(SheetDropdownLayer::placement(QRectF(100, 450, 40, 20), QSizeF(800, 500), card).y(), 8);
    // The centre exactly in the middle is right-aligned; 5 points from the right edge keeps 14.
    EXPECT_EQ(SheetDropdownLayer::placement(QRectF(380, 10, 40, 20), layer, card).x(), 420 - 200);
    EXPECT_EQ(SheetDropdownLayer::placement(QRectF(700, 10, 95, 20), layer, card).x(), 800 - 14 - 200);

    SheetDropdown dropdown;
    dropdown.toggle(u"a"_s, [] { return new QWidget; });
    dropdown.toggle(u"a"_s, [] { return new QWidget; });
    EXPECT_FALSE(dropdown.openId());
    EXPECT_FALSE(dropdown.hasContent());
    dropdown.toggle(u"a"_s, [] { return new QWidget; });
    dropdown.toggle(u"b"_s, [] { return new QWidget; });
    EXPECT_EQ(dropdown.openId(), u"b"_s);
    QWidget first, second;
    dropdown.setAnchor(u"b"_s, &first);
    dropdown.setAnchor(u"b"_s, &second);
    EXPECT_EQ(dropdown.anchor(u"b"_s), &second);  // the later one wins
}

TEST(SheetParts, PresenceAvatarsAndDetailBlocks) {
    PresenceAvatars none(3);
    EXPECT_EQ(none.sizeHint(), QSize(0, 0));
    PresenceAvatars avatars(3);
    QList<Viewer> five;
    for (int i = 1; i <= 5; ++i) five.append(Viewer{idOf(i), i == 2 ? std::nullopt : std::optional(u"Person %1"_s.arg(i)), {}});
    avatars.setViewers(five);
    EXPECT_EQ(avatars.badgeText(), u"+2"_s);
    EXPECT_EQ(avatars.badgeToolTip(), u"Person 4, Person 5"_s);
    EXPECT_EQ(avatars.accessibilityText(), u"Also here: Person 1, Teammate, Person 3, Person 4, Person 5"_s);
    EXPECT_EQ(avatars.toolTipAt(20), u"Teammate is looking at this"_s);
    PresenceAvatars zero(0);
    zero.setViewers(five.mid(0, 2));
    EXPECT_EQ(zero.badgeText(), u"+2"_s);

    DetailBlock bare(QString(), nullptr, new QWidget);
    EXPECT_FALSE(bare.showsHeader());
    DetailBlock space(u" "_s, nullptr, new QWidget);
    EXPECT_TRUE(space.showsHeader());
    DetailBlock accessory(QString(), new QWidget, new QWidget);
    EXPECT_TRUE(accessory.showsHeader());
    FactChip chip(u"Notify me"_s, QString(), ShellPalette::muted, false);
    EXPECT_GT(chip.sizeHint().width(), 14);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

// The open and the done sheet in both appearances; with VELMORA_SNAPSHOT_DIR set the images
// are written there for a person to look at.
TEST_F(Sheet, SnapshotsOfTheOpenAndTheDoneSheet) {
    task.title = u"Write the launch announcement"_s;
    task.leftOff = u"Halfway through the pricing paragraph"_s;
    task.leftOffBy = idOf(10);
    task.rescheduleCount = 2;
    task.source = TaskSource::gmail;
    task.externalRef = u"18c2f0a"_s;
    const QByteArray blockers = "[" + linkRow(501, 1, 2).replace("\"}", "\",\"blocked_by\":{\"id\":\"" + up(2).toUtf8() +
                                                                          "\",\"title\":\"Agree the headline\",\"status\":\"todo\"}}") + "]";
    rc.transport->setFallback(HttpResponse{200, {{"Content-Type", "application/json"}}, blockers});
    for (bool done : {false, true}) {
        task.status = done ? TaskStatus::done : TaskStatus::inProgress;
        task.completedAt = done ? std::optional(QDateTime::currentDateTimeUtc()) : std::nullopt;
        auto view = make(&list, {Viewer{idOf(11), u"Robin Teammate"_s, {}}});
        view->show();
        test::drain();
        detail.setStatusMessage(u"Added to “Customer onboarding”. Organize it there when you're ready."_s);
        test::drain();
        for (ColorScheme scheme : {ColorScheme::light, ColorScheme::dark}) {
            const QImage image = renderSnapshot(*view, {.size = {1100, 760}, .scale = 1, .scheme = scheme});
            EXPECT_FALSE(image.isNull());
            saveSnapshot(image, u"27-sheet-"_s + (done ? u"done-"_s : u"open-"_s) + (scheme == ColorScheme::dark ? u"dark"_s : u"light"_s));
        }
        detail.setStatusMessage(std::nullopt);
    }
}

}  // namespace
}  // namespace velmora
