// The desktop entry's shortcuts: its actions, what each asks first, and the answers shown.
#include <QLineEdit>
#include <QFile>
#include <QHash>

#include <gtest/gtest.h>

#include "app/app_shortcuts.h"
#include "app/neighbours/shell_services.h"
#include "app/shortcut_prompt.h"
#include "repositories/repository_test_support.h"
#include "ui/shell_button.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

QUuid id(int n) { return QUuid(u"00000000-0000-4000-8000-%1"_s.arg(n, 12, 10, QChar(u'0'))); }

// "Group/Key" → value of a desktop entry file (";" is no comment there, unlike in INI files).
QHash<QString, QString> desktopEntry(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QHash<QString, QString> values;
    QString group;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            group = line.mid(1, line.size() - 2);
        } else if (const qsizetype equals = line.indexOf(u'='); equals > 0 && !line.startsWith(u'#')) {
            values.insert(group + u'/' + line.left(equals), line.mid(equals + 1));
        }
    }
    return values;
}

TEST(AppShortcutsEntry, DesktopActionsAreTheFiveShortcutsInOrder) {
    const QHash<QString, QString> entry = desktopEntry(QStringLiteral(VELMORA_DESKTOP_FILE));
    QStringList actions = entry.value(u"Desktop Entry/Actions"_s).split(u';');
    actions.removeAll(QString());
    QStringList names;
    for (const AppShortcut& shortcut : AppShortcuts::all()) {
        names << shortcut.name;
        const QString group = u"Desktop Action "_s + shortcut.name + u'/';
        EXPECT_EQ(entry.value(group + u"Name"_s), shortcut.shortTitle);
        EXPECT_EQ(entry.value(group + u"Icon"_s), shortcut.icon);
        EXPECT_EQ(entry.value(group + u"Exec"_s), u"velmora --shortcut="_s + shortcut.name);
    }
    EXPECT_EQ(actions, names);
    EXPECT_EQ(names, (QStringList{u"add-task"_s, u"whats-next"_s, u"focus"_s, u"join-call"_s, u"complete"_s}));
    // Moving a task to tomorrow has no ready-made shortcut.
    for (const AppShortcut& shortcut : AppShortcuts::all()) EXPECT_NE(shortcut.intentTitle, ShortcutIntents::rescheduleTitle);
}

class AppShortcutsTest : public test::RepositoryHarness {
protected:
    void TearDown() override {
        IntentRequests::shared().setOnStartFocus({});
        IntentRequests::shared().pendingFocusTaskId.reset();
        RepositoryHarness::TearDown();
    }

    std::unique_ptr<AppShortcuts> shortcuts() {
        ShortcutIntents intents({
            .readSnapshot = [this] { return snapshot; },
            .readCredentials = []() -> QCoro::Task<std::optional<WidgetBridge::Credentials>> { co_return std::nullopt; },
            .setDone = [this](bool, QUuid task) -> QCoro::Task<WidgetWriteBack::Outcome> {
                written.append(task);
                co_return WidgetWriteBack::Outcome::written;
            },
            .openLink = [](const QUrl&) { return true; },
            .bringForward = [] {},
        });
        return std::make_unique<AppShortcuts>(std::move(intents), AppShortcuts::Hooks{
                                                    .askText =
                                                        [this](const QString& title, const QString& question, auto answer) {
                                                            asked.append(title + u" / "_s + question);
                                                            textAnswer = std::move(answer);
                                                        },
                                                    .pickTask =
                                                        [this](const QString&, const QList<TodayTaskEntity>& tasks, auto answer) {
                                                            choices = tasks;
                                                            taskAnswer = std::move(answer);
                                                        },
                                                    .notify = [this](const QString& title,
                                                                     const QString& text) { shown.append(title + u": "_s + text); },
                                                });
    }

    std::optional<WidgetSnapshot> snapshot;
    QStringList asked;
    QStringList shown;
    QList<QUuid> written;
    QList<TodayTaskEntity> choices;
    std::function<void(std::optional<QString>)> textAnswer;
    std::function<void(std::optional<TodayTaskEntity>)> taskAnswer;
};

TEST_F(AppShortcutsTest, UnknownNamesDoNothing) {
    const auto runner = shortcuts();
    for (const QString& name : {u"reschedule"_s, u"Whats-next"_s, QString(), u"add-task;rm -rf"_s}) EXPECT_FALSE(runner->run(name));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(AppShortcutsTest, QuestionlessShortcutsAnswerAtOnce) {
    const auto runner = shortcuts();
    EXPECT_TRUE(runner->run(u"whats-next"_s));
    EXPECT_TRUE(runner->run(u"join-call"_s));
    EXPECT_TRUE(runner->run(u"focus"_s));
    EXPECT_EQ(shown, (QStringList{u"What am I doing now: Sign in to Velmora first."_s, u"Join my next call: Nothing on the calendar."_s,
                                  u"Start a focus session: There is nothing to focus on."_s}));
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(AppShortcutsTest, AddATaskAsksForItsTextFirst) {
    const auto runner = shortcuts();
    ASSERT_TRUE(runner->run(u"add-task"_s));
    EXPECT_EQ(asked, QStringList{u"Add a task / What should I add?"_s});
    textAnswer(std::nullopt);  // cancelled
    EXPECT_TRUE(shown.isEmpty());

    runner->run(u"add-task"_s);
    textAnswer(u"Call Ana"_s);
    ASSERT_TRUE(test::runUntil([&] { return !shown.isEmpty(); }));
    EXPECT_EQ(shown.last(), u"Add a task: Open Velmora once first, so it knows which workspace to use."_s);

    WidgetSnapshot day = WidgetSnapshot::signedOut(clock.now());
    day.capture = WidgetSnapshot::CaptureTarget{id(1), id(2), u"Inbox"_s};
    snapshot = day;
    reply(test::taskRow(id(3)));
    runner->run(u"add-task"_s);
    textAnswer(u"Call Ana"_s);
    ASSERT_TRUE(test::runUntil([&] { return shown.size() == 2; }));
    EXPECT_EQ(shown.last(), u"Add a task: Added to Inbox."_s);
}

TEST_F(AppShortcutsTest, CompleteAsksWhichOpenTaskBeforeWriting) {
    const auto runner = shortcuts();
    runner->run(u"complete"_s);
    EXPECT_EQ(shown, QStringList{u"Complete a task: "_s + AppShortcuts::nothingToCompleteText});

    WidgetSnapshot day = WidgetSnapshot::signedOut(clock.now());
    day.items = {{id(1), u"Open"_s, u"high"_s, false, std::nullopt, std::nullopt},
                 {id(2), u"Done"_s, u"low"_s, true, std::nullopt, std::nullopt}};
    snapshot = day;
    runner->run(u"complete"_s);
    EXPECT_EQ(choices, (QList<TodayTaskEntity>{{id(1), u"Open"_s, false}}));
    EXPECT_TRUE(written.isEmpty());
    taskAnswer(choices.first());
    ASSERT_TRUE(test::runUntil([&] { return shown.size() == 2; }));
    EXPECT_EQ(shown.last(), u"Complete a task: Done: Open."_s);
    EXPECT_EQ(written, QList<QUuid>{id(1)});
}

TEST(ShortcutPromptView, AnswersOnceWithTheTextOrNone) {
    QList<std::optional<QString>> answers;
    ShortcutPrompt* prompt = ShortcutPrompt::askText(u"Add a task"_s, u"What should I add?"_s,
                                                     [&](std::optional<QString> text) { answers.append(text); });
    EXPECT_TRUE(prompt->isVisible());
    prompt->field()->setText(u"Water the plants"_s);
    prompt->confirmButton()->click();
    EXPECT_EQ(answers, (QList<std::optional<QString>>{u"Water the plants"_s}));

    prompt = ShortcutPrompt::askText(u"Add a task"_s, u"What should I add?"_s, [&](std::optional<QString> text) { answers.append(text); });
    prompt->close();
    EXPECT_EQ(answers.size(), 2);
    EXPECT_EQ(answers.last(), std::nullopt);

    QList<std::optional<TodayTaskEntity>> picked;
    const QList<TodayTaskEntity> tasks{{id(1), u"First"_s, false}, {id(2), u"Second"_s, false}};
    prompt = ShortcutPrompt::pickTask(u"Complete a task"_s, tasks, [&](std::optional<TodayTaskEntity> task) { picked.append(task); });
    ASSERT_EQ(prompt->taskRows().size(), 2);
    EXPECT_EQ(prompt->taskRows()[1]->text(), u"Second"_s);
    prompt->taskRows()[1]->click();
    EXPECT_EQ(picked, (QList<std::optional<TodayTaskEntity>>{tasks[1]}));
}

}  // namespace
}  // namespace velmora
