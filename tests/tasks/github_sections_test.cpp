// The "Issue" and "Pull requests" blocks offscreen: their texts, the state and checks tables,
// the repository list, the pause before a search, and the alert that clears the message.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include "foundation/uuid_text.h"
#include "repositories/repository_test_support.h"
#include "tasks/detail_block.h"
#include "tasks/github_section_parts.h"
#include "tasks/task_github_issue_section.h"
#include "tasks/task_github_issue_view_model.h"
#include "tasks/task_pull_requests_section.h"
#include "tasks/task_pull_requests_view_model.h"
#include "ui/palette.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

const QUuid taskId = QUuid::fromString(u"{aaaaaaaa-0000-4000-8000-00000000000a}"_s);

QStringList textsIn(const QWidget& root) {
    QStringList out;
    for (const QLabel* label : root.findChildren<QLabel*>())
        if (label->isVisibleTo(&root)) out.append(label->text());
    for (const QAbstractButton* button : root.findChildren<QAbstractButton*>())
        if (button->isVisibleTo(&root)) out.append(button->text());
    return out;
}

// Rows on show (rows replaced by a redraw are hidden until their deferred deletion).
qsizetype rowsOf(const QWidget& root, const QString& name) {
    qsizetype n = 0;
    for (const RowButton* row : root.findChildren<RowButton*>(name))
        if (row->isVisibleTo(&root)) ++n;
    return n;
}

struct Sections : test::RepositoryHarness {};

TEST_F(Sections, IssueBlockOffersItsTwoWaysInAndListsAtMostEightRepositories) {
    TaskGitHubIssueSection section(taskId, nullptr, bundle.github);
    // The field may take the focus as soon as the window shows: the list comes with it.
    QByteArray repos = R"({"repos":[)";
    for (int i = 0; i < 10; ++i) repos += (i ? "," : "") + QByteArray(R"({"full_name":"acme/repo)") + QByteArray::number(i) + R"(","private":)" + (i == 0 ? "true" : "false") + "}";
    repos += "]}";
    reply("[]");
    reply(repos);
    section.show();
    test::drain();
    EXPECT_EQ(test::param(requests()[0], u"task_id"_s), u"eq."_s + uuidUpper(taskId));
    const QStringList texts = textsIn(section);
    EXPECT_TRUE(texts.contains(u"Issue"_s));
    EXPECT_TRUE(texts.contains(
        u"Open this task as a GitHub issue, or paste one you already have. From then on the two stay in step."_s));
    EXPECT_EQ(section.field()->placeholderText(), u"Pick a repository, or paste an issue link"_s);
    EXPECT_FALSE(section.linkButton()->isEnabled());

    section.setFieldFocused(true);
    test::drain();
    EXPECT_EQ(rowsOf(section, u"repoRow"_s), TaskGitHubIssueSection::maxRepoRows);
    EXPECT_TRUE(textsIn(section).contains(u"private"_s));
    section.field()->setText(u"  REPO3 "_s);
    test::drain();
    EXPECT_EQ(rowsOf(section, u"repoRow"_s), 1);
    section.field()->setText(u"nothing"_s);
    test::drain();
    EXPECT_TRUE(textsIn(section).contains(u"No repository matches."_s));

    // An issue address hides the list and enables Link; Return links and empties the field.
    section.field()->setText(u"https://github.com/acme/app/issues/7"_s);
    test::drain();
    EXPECT_TRUE(rowsOf(section, u"repoRow"_s) == 0);
    EXPECT_TRUE(section.linkButton()->isEnabled());
    reply(R"({"link":{"id":"eeeeeeee-0000-4000-8000-00000000000e","repo_full_name":"acme/app","issue_number":7,"issue_url":"not a url","issue_state":"closed"}})");
    emit section.field()->returnPressed();
    test::drain();
    EXPECT_TRUE(section.field()->text().isEmpty());
    EXPECT_EQ(test::bodyOf(requests().last()).toObject()[u"action"_s], u"link-issue"_s);
    const QStringList linked = textsIn(section);
    EXPECT_TRUE(linked.contains(u"Issue #7"_s));
    EXPECT_TRUE(linked.contains(u"acme/app#7"_s));
    EXPECT_TRUE(linked.contains(u"Completing this task closes the issue, and closing the issue on GitHub completes the task."_s));
    EXPECT_FALSE(section.findChild<QWidget*>(u"linkTitle"_s));  // not a web address: plain text
}

TEST(IssueStateLook, ByStateAndReason) {
    struct Case {
        GitHubIssueState state;
        std::optional<QString> reason;
        const char16_t* symbol;
        Color color;
        const char16_t* help;
    };
    const QList<Case> cases{
        {GitHubIssueState::open, std::nullopt, u"smallcircle.filled.circle", ShellPalette::success, u"Open"},
        {GitHubIssueState::closed, std::nullopt, u"checkmark.circle.fill", ShellPalette::violet, u"Closed"},
        {GitHubIssueState::closed, u"completed"_s, u"checkmark.circle.fill", ShellPalette::violet, u"Closed"},
        {GitHubIssueState::closed, u"not_planned"_s, u"slash.circle", ShellPalette::muted, u"Closed as not planned"},
    };
    for (const Case& c : cases) {
        GitHubIssueLink link;
        link.state = c.state;
        link.stateReason = c.reason;
        const auto look = TaskGitHubIssueSection::stateLook(link);
        EXPECT_EQ(look.symbol, QString::fromUtf16(c.symbol));
        EXPECT_EQ(look.color, c.color);
        EXPECT_EQ(look.help, QString::fromUtf16(c.help));
    }
}

TEST(PullRequestMarks, StateAndChecksTables) {
    struct StateCase {
        GitHubPrState state;
        bool draft;
        const char16_t* symbol;
        Color color;
        const char16_t* help;
    };
    const QList<StateCase> states{
        {GitHubPrState::open, false, u"arrow.triangle.pull", ShellPalette::success, u"Open"},
        {GitHubPrState::open, true, u"circle.dashed", ShellPalette::muted, u"Draft"},
        {GitHubPrState::closed, true, u"xmark.circle", ShellPalette::coral, u"Closed"},
        {GitHubPrState::merged, true, u"arrow.triangle.merge", ShellPalette::violet, u"Merged"},
    };
    for (const StateCase& c : states) {
        GitHubPrLink link;
        link.state = c.state;
        link.isDraft = c.draft;
        const auto mark = TaskPullRequestsSection::stateMark(link);
        EXPECT_EQ(mark.symbol, QString::fromUtf16(c.symbol));
        EXPECT_EQ(mark.color, c.color);
        EXPECT_EQ(mark.help, QString::fromUtf16(c.help));
    }
    EXPECT_EQ(TaskPullRequestsSection::checksMark(GitHubChecksStatus::success)->help, u"Checks passing"_s);
    EXPECT_EQ(TaskPullRequestsSection::checksMark(GitHubChecksStatus::failure)->symbol, u"xmark.octagon.fill"_s);
    EXPECT_EQ(TaskPullRequestsSection::checksMark(GitHubChecksStatus::pending)->color, ShellPalette::orange);
    EXPECT_EQ(TaskPullRequestsSection::checksMark(GitHubChecksStatus::pending)->symbol, u"clock"_s);
    EXPECT_FALSE(TaskPullRequestsSection::checksMark(GitHubChecksStatus::neutral));
    EXPECT_FALSE(TaskPullRequestsSection::checksMark(std::nullopt));
    EXPECT_TRUE(opensAsLink(u"https://github.com/acme/app/pull/1"_s));
    EXPECT_FALSE(opensAsLink(u"file:///etc/passwd"_s));
    EXPECT_FALSE(opensAsLink(u"not a url"_s));
}

TEST_F(Sections, PullRequestsSearchAfterAPauseAndTheEmptyTextGoesWithResults) {
    TaskPullRequestsSection section(taskId, nullptr, bundle.github);
    section.show();
    test::drain();
    EXPECT_TRUE(textsIn(section).contains(u"Pull requests"_s));
    EXPECT_TRUE(textsIn(section).contains(u"No pull request is linked to this task yet."_s));
    EXPECT_EQ(section.field()->placeholderText(), u"Paste a pull request link, or search your open ones"_s);
    const qsizetype afterLoad = requests().size();

    section.field()->setText(u"im"_s);
    clock.advance(200ms);
    section.field()->setText(u"imp"_s);
    clock.advance(349ms);
    EXPECT_EQ(requests().size(), afterLoad);
    reply(R"({"results":[{"repo_full_name":"acme/app","pr_number":4,"pr_url":"https://github.com/acme/app/pull/4","pr_title":"Importer","is_draft":true}]})");
    clock.advance(1ms);
    test::drain();
    ASSERT_EQ(requests().size(), afterLoad + 1);
    EXPECT_EQ(test::bodyOf(requests().last()).toObject()[u"query"_s], u"imp"_s);
    EXPECT_EQ(rowsOf(section, u"prResult"_s), 1);
    EXPECT_FALSE(section.showsEmptyText());

    // Picking the result links it; the refused link shows the alert, whose OK clears the message.
    reply(R"({"error":"GitHub is not connected on the local backend."})", 503);
    section.findChildren<RowButton*>(u"prResult"_s).first()->click();
    test::drain();
    EXPECT_TRUE(section.field()->text().isEmpty());
    ASSERT_TRUE(section.viewModel().errorMessage());
    auto* alert = section.findChild<QMessageBox*>(u"failureAlert"_s);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->windowTitle(), u"Something went wrong"_s);
    EXPECT_EQ(alert->text(), *section.viewModel().errorMessage());
    ASSERT_EQ(alert->buttons().size(), 1);
    EXPECT_EQ(alert->buttons()[0]->text(), u"OK"_s);
    alert->buttons()[0]->click();
    test::drain();
    EXPECT_FALSE(section.viewModel().errorMessage());

    // A pull request address is never searched; Link is enabled for it.
    const qsizetype before = requests().size();
    section.field()->setText(u"https://github.com/acme/app/pull/4"_s);
    clock.advance(400ms);
    test::drain();
    EXPECT_EQ(requests().size(), before);
    EXPECT_TRUE(section.linkButton()->isEnabled());
}

}  // namespace
}  // namespace velmora
