#pragma once
// The task sheet's "Issue" block: the task's linked GitHub issue as a one-line card with a note,
// or, without a link, a field to pick a repository (opening the task there as a new issue) or to
// paste an issue's address.
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <memory>

#include "foundation/async.h"
#include "repositories/github_records.h"
#include "ui/color.h"
#include "ui/themed.h"

class QPushButton;
class QVBoxLayout;

namespace velmora {

class DetailBlock;
class GitHubRepositoring;
class SectionField;
class Spinner;
class TaskGitHubIssueViewModel;

class TaskGitHubIssueSection : public Themed<QWidget> {
    Q_OBJECT
public:
    static constexpr int maxRepoRows = 8;

    // The repository is the current bundle's GitHub repository unless one is given.
    explicit TaskGitHubIssueSection(QUuid taskId, QWidget* parent = nullptr,
                                    std::shared_ptr<GitHubRepositoring> repository = nullptr);
    ~TaskGitHubIssueSection() override;

    void setTaskId(QUuid taskId);
    TaskGitHubIssueViewModel& viewModel() const { return *viewModel_; }
    SectionField* field() const { return field_; }
    QPushButton* linkButton() const { return linkButton_; }
    bool fieldFocused() const { return fieldFocused_; }
    // For tests: what the focus would do without a window.
    void setFieldFocused(bool focused);

    void submitLink();
    void pickRepo(const GitHubRepo& repo);

    struct StateLook {
        QString symbol;
        Color color;
        QString help;
    };
    static StateLook stateLook(const GitHubIssueLink& link);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void sync();
    void syncRepoList();

    QUuid taskId_;
    TaskGitHubIssueViewModel* viewModel_;
    bool fieldFocused_ = false;
    KeyedTask loadTask_;
    KeyedTask reposTask_;
    DetailBlock* block_;
    QWidget* linked_;
    QWidget* unlinked_;
    QWidget* repoList_;
    SectionField* field_;
    Spinner* spinner_;
    QPushButton* linkButton_;
};

}  // namespace velmora
