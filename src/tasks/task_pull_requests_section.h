#pragma once
// The task sheet's "Pull requests" block: the task's linked pull requests with their state and
// checks, a field that links a pasted address or searches the user's open pull requests once
// typing pauses, and the results to pick from.
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <chrono>
#include <memory>

#include "foundation/async.h"
#include "repositories/github_records.h"
#include "ui/color.h"
#include "ui/themed.h"

class QPushButton;

namespace velmora {

class DetailEmpty;
class GitHubRepositoring;
class SectionField;
class Spinner;
class TaskPullRequestsViewModel;

class TaskPullRequestsSection : public Themed<QWidget> {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds searchPause{350};

    explicit TaskPullRequestsSection(QUuid taskId, QWidget* parent = nullptr,
                                     std::shared_ptr<GitHubRepositoring> repository = nullptr);
    ~TaskPullRequestsSection() override;

    void setTaskId(QUuid taskId);
    TaskPullRequestsViewModel& viewModel() const { return *viewModel_; }
    SectionField* field() const { return field_; }
    QPushButton* linkButton() const { return linkButton_; }
    bool showsEmptyText() const;

    void submitLink();

    struct Mark {
        QString symbol;
        Color color;
        QString help;
    };
    static Mark stateMark(const GitHubPrLink& link);
    // None for neutral or missing checks.
    static std::optional<Mark> checksMark(std::optional<GitHubChecksStatus> checks);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void syncLinks();
    void syncResults();
    void syncField();
    void queryChanged();

    QUuid taskId_;
    TaskPullRequestsViewModel* viewModel_;
    KeyedTask loadTask_;
    KeyedTask searchTask_;
    DetailEmpty* empty_;
    QWidget* links_;
    QWidget* results_;
    SectionField* field_;
    Spinner* spinner_;
    QPushButton* linkButton_;
};

}  // namespace velmora
