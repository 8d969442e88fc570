// The "Issue" and "Pull requests" view models over the real GitHub repository on the recording
// transport: what each action sends, how failures become the alert's text, the optimistic
// unlink, the search rules and the repository fetch that a lost focus cancels.
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "foundation/uuid_text.h"
#include "repositories/github_repository.h"
#include "repositories/repository_test_support.h"
#include "tasks/task_github_issue_view_model.h"
#include "tasks/task_pull_requests_view_model.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const QUuid taskId = QUuid::fromString(u"{aaaaaaaa-0000-4000-8000-00000000000a}"_s);
const QUuid linkA = QUuid::fromString(u"{eeeeeeee-0000-4000-8000-00000000000a}"_s);
const QUuid linkB = QUuid::fromString(u"{eeeeeeee-0000-4000-8000-00000000000b}"_s);

QByteArray issueJson(const QUuid& id, const char* state = "open", const char* title = "Crash on start") {
    return (u"{\"id\":\""_s + uuidUpper(id) + u"\",\"repo_full_name\":\"acme/app\",\"issue_number\":7,"
            u"\"issue_url\":\"https://github.com/acme/app/issues/7\",\"issue_title\":\""_s + QString::fromUtf8(title) +
            u"\",\"issue_state\":\""_s + QString::fromUtf8(state) + u"\"}"_s)
        .toUtf8();
}
QByteArray prJson(const QUuid& id, int number, const char* state = "open") {
    return (u"{\"id\":\""_s + uuidUpper(id) + u"\",\"repo_full_name\":\"acme/app\",\"pr_number\":"_s +
            QString::number(number) + u",\"pr_url\":\"https://github.com/acme/app/pull/"_s + QString::number(number) +
            u"\",\"pr_state\":\""_s + QString::fromUtf8(state) + u"\"}"_s)
        .toUtf8();
}
const QByteArray notConnected = R"({"error":"GitHub is not connected on the local backend."})";

struct GitHubModels : test::RepositoryHarness {
    QJsonObject body(qsizetype i) const { return test::bodyOf(requests()[i]).toObject(); }
};

TEST_F(GitHubModels, IssueActionsSendTheirBodiesAndKeepTheLinkOnFailure) {
    TaskGitHubIssueViewModel model(bundle.github);
    // Nothing happens before a task is known.
    test::finish(model.createIssue(u"acme/app"_s));
    test::finish(model.link(u"https://github.com/acme/app/issues/7"_s));
    EXPECT_TRUE(requests().isEmpty());

    reply("[]");
    test::finish(model.load(taskId));
    EXPECT_FALSE(model.link());
    EXPECT_FALSE(model.isLoading());
    EXPECT_FALSE(model.errorMessage());

    test::finish(model.link(u" \n "_s));
    EXPECT_EQ(requests().size(), 1);
    EXPECT_FALSE(model.isBusy());

    reply("{\"link\":" + issueJson(linkA) + "}");
    test::finish(model.link(u"  https://github.com/acme/app/issues/7\n"_s));
    EXPECT_EQ(body(1), (QJsonObject{{u"action"_s, u"link-issue"_s}, {u"task_id"_s, uuidUpper(taskId)},
                                    {u"issue_url"_s, u"https://github.com/acme/app/issues/7"_s}}));
    ASSERT_TRUE(model.link());
    EXPECT_EQ(model.link()->id, linkA);

    reply(notConnected, 503);
    test::finish(model.refresh());
    EXPECT_EQ(body(2)[u"action"_s], u"refresh-issue"_s);
    EXPECT_EQ(model.link()->id, linkA);
    ASSERT_TRUE(model.errorMessage());
    EXPECT_TRUE(model.errorMessage()->contains(u"GitHub is not connected"_s)) << model.errorMessage()->toStdString();
    EXPECT_FALSE(model.isBusy());
    model.setErrorMessage(std::nullopt);

    // Unlink clears at once and puts the same link back when refused.
    QList<bool> seen;
    QObject::connect(&model, &TaskGitHubIssueViewModel::linkChanged, [&] { seen.append(model.link().has_value()); });
    reply(notConnected, 503);
    test::finish(model.unlink());
    EXPECT_EQ(seen, (QList<bool>{false, true}));
    EXPECT_EQ(body(3)[u"action"_s], u"unlink-issue"_s);
    EXPECT_EQ(model.link()->id, linkA);
    EXPECT_TRUE(model.errorMessage());

    reply("{\"link\":" + issueJson(linkB, "closed") + "}");
    model.setErrorMessage(std::nullopt);
    test::finish(model.createIssue(u"acme/app"_s));
    EXPECT_EQ(body(4), (QJsonObject{{u"action"_s, u"create-issue"_s}, {u"task_id"_s, uuidUpper(taskId)},
                                    {u"repo_full_name"_s, u"acme/app"_s}}));
    EXPECT_EQ(model.link()->id, linkB);
}

TEST_F(GitHubModels, AFailedIssueLoadShowsNoLinkAndNoMessage) {
    TaskGitHubIssueViewModel model(bundle.github);
    reply("[" + issueJson(linkA) + "]");
    test::finish(model.load(taskId));
    ASSERT_TRUE(model.link());
    refuse();
    test::finish(model.load(taskId));
    EXPECT_FALSE(model.link());
    EXPECT_FALSE(model.errorMessage());
    // A cancelled load leaves what is shown.
    reply("[" + issueJson(linkA) + "]");
    CancellationToken cancelled;
    cancelled.cancel();
    test::finish(model.load(taskId, cancelled));
    EXPECT_FALSE(model.link());
    EXPECT_FALSE(model.isLoading());
}

TEST_F(GitHubModels, RepositoriesAreFetchedOnceAndACancelledFetchIsAskedAgain) {
    TaskGitHubIssueViewModel model(bundle.github);
    CancellationToken lostFocus;
    lostFocus.cancel();
    reply(R"({"repos":[{"full_name":"acme/app"}]})");
    test::finish(model.loadRepos(lostFocus));
    EXPECT_FALSE(model.repos());  // not "No repository matches." for good
    EXPECT_FALSE(model.errorMessage());

    reply(R"({"repos":[{"full_name":"Acme/App"},{"full_name":"acme/site","private":true},{"full_name":"other/tool"}]})");
    test::finish(model.loadRepos());
    ASSERT_TRUE(model.repos());
    EXPECT_EQ(model.repos()->size(), 3);
    test::finish(model.loadRepos());
    EXPECT_EQ(requests().size(), 2);
    EXPECT_EQ(body(1), (QJsonObject{{u"action"_s, u"list-repos"_s}}));

    const auto names = [&](const QString& query) {
        QStringList out;
        for (const GitHubRepo& repo : model.filteredRepos(query)) out.append(repo.fullName);
        return out;
    };
    EXPECT_EQ(names(u" \t "_s), (QStringList{u"Acme/App"_s, u"acme/site"_s, u"other/tool"_s}));
    EXPECT_EQ(names(u"  ACME "_s), (QStringList{u"Acme/App"_s, u"acme/site"_s}));
    EXPECT_EQ(names(u"tool"_s), (QStringList{u"other/tool"_s}));

    TaskGitHubIssueViewModel failing(bundle.github);
    EXPECT_TRUE(failing.filteredRepos(u"acme"_s).isEmpty());
    reply(notConnected, 503);
    test::finish(failing.loadRepos());
    EXPECT_EQ(failing.repos(), QList<GitHubRepo>());
    EXPECT_TRUE(failing.errorMessage());
    test::finish(failing.loadRepos());
    EXPECT_EQ(requests().size(), 3);
}

TEST_F(GitHubModels, PullRequestLinksMoveToTheFrontWithoutDuplicates) {
    TaskPullRequestsViewModel model(bundle.github);
    reply("[" + prJson(linkA, 1) + "," + prJson(linkB, 2) + "]");
    test::finish(model.load(taskId));
    ASSERT_EQ(model.links().size(), 2);

    reply("{\"link\":" + prJson(linkB, 2, "merged") + "}");
    test::finish(model.link(u"https://github.com/acme/app/pull/2\n"_s));
    EXPECT_EQ(body(1), (QJsonObject{{u"action"_s, u"link-pr"_s}, {u"task_id"_s, uuidUpper(taskId)},
                                    {u"pr_url"_s, u"https://github.com/acme/app/pull/2"_s}}));
    ASSERT_EQ(model.links().size(), 2);
    EXPECT_EQ(model.links()[0].id, linkB);
    EXPECT_EQ(model.links()[0].state, GitHubPrState::merged);
    EXPECT_EQ(model.links()[1].id, linkA);

    // A refresh replaces the entry in place; a failure keeps it and says why.
    reply("{\"link\":" + prJson(linkA, 1, "closed") + "}");
    test::finish(model.refresh(model.links()[1]));
    EXPECT_EQ(body(2), (QJsonObject{{u"action"_s, u"refresh-pr"_s}, {u"link_id"_s, uuidUpper(linkA)}}));
    EXPECT_EQ(model.links()[1].state, GitHubPrState::closed);
    EXPECT_FALSE(model.busyId());

    const QList<GitHubPrLink> before = model.links();
    QList<qsizetype> sizes;
    QObject::connect(&model, &TaskPullRequestsViewModel::linksChanged, [&] { sizes.append(model.links().size()); });
    reply(notConnected, 503);
    test::finish(model.unlink(before[0]));
    EXPECT_EQ(body(3), (QJsonObject{{u"action"_s, u"unlink-pr"_s}, {u"link_id"_s, uuidUpper(linkB)}}));
    EXPECT_EQ(sizes, (QList<qsizetype>{1, 2}));
    EXPECT_EQ(model.links(), before);
    ASSERT_TRUE(model.errorMessage());
    EXPECT_TRUE(model.errorMessage()->contains(u"GitHub is not connected"_s));

    // A failed link keeps the list and the earlier message is replaced, not cleared by success.
    reply(notConnected, 503);
    test::finish(model.link(u"https://github.com/acme/app/pull/3"_s));
    EXPECT_EQ(model.links(), before);
    EXPECT_FALSE(model.isLinking());
}

TEST_F(GitHubModels, ACancelledFailureClearsTheMessage) {
    TaskPullRequestsViewModel model(bundle.github);
    reply("[" + prJson(linkA, 1) + "]");
    test::finish(model.load(taskId));
    model.setErrorMessage(u"earlier"_s);
    rc.transport->enqueueFailure(TransportError::cancelled());
    test::finish(model.refresh(model.links()[0]));
    EXPECT_FALSE(model.errorMessage());
}

TEST_F(GitHubModels, SearchTrimsAndSkipsShortTextsAndAddresses) {
    TaskPullRequestsViewModel model(bundle.github);
    struct Case {
        QString query;
        std::optional<QString> sent;  // none: no request
    };
    const QList<Case> cases{
        {u" a "_s, std::nullopt},
        {u"\t ab  "_s, u"ab"_s},
        {u"https://github.com/acme/app/pull/4"_s, std::nullopt},
        {u""_s, std::nullopt},
        {u"importer"_s, u"importer"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        rc.transport->clear();
        if (c.sent)
            reply(R"({"results":[{"repo_full_name":"acme/app","pr_number":4,"pr_url":"https://github.com/acme/app/pull/4","pr_title":"Importer"}]})");
        test::finish(model.search(c.query));
        if (!c.sent) {
            EXPECT_TRUE(requests().isEmpty());
            EXPECT_TRUE(model.results().isEmpty());
            continue;
        }
        ASSERT_EQ(requests().size(), 1);
        EXPECT_EQ(body(0), (QJsonObject{{u"action"_s, u"search-prs"_s}, {u"query"_s, *c.sent}}));
        EXPECT_EQ(model.results().size(), 1);
        EXPECT_FALSE(model.isSearching());
    }
    rc.transport->clear();
    reply(notConnected, 503);
    test::finish(model.search(u"importer"_s));
    EXPECT_TRUE(model.results().isEmpty());
    EXPECT_FALSE(model.errorMessage());
}

}  // namespace
}  // namespace velmora
