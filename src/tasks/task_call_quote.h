#pragma once
// "From the call": the transcript lines a task was taken from, each playing the recording from
// its moment, and a footer naming the call with a link that opens it at the task's moment.
#include <QLocale>
#include <QUuid>

#include <functional>
#include <optional>

#include "models/task_comment.h"
#include "ui/themed.h"

class QAbstractButton;
class QLabel;

namespace velmora {

class ShellLink;

namespace TaskCallTexts {
// Seconds as a clock: rounded (halves away from zero), never negative, "m:ss" under an hour,
// "h:mm:ss" from one on.
QString timeLabel(double seconds);
// The source chip's text: the title (cut to 37 characters and "…" from 39 on), the day the
// call started and the task's moment, joined with " · ".
QString sourceLabel(const TaskCallContext& call, const QLocale& locale = QLocale());
// The footer: the title, then " · " and the participants when there are any.
QString footerText(const TaskCallContext& call);
QString linkText(const TaskCallContext& call);
}  // namespace TaskCallTexts

class TaskCallQuote : public Themed<QWidget> {
    Q_OBJECT
public:
    using Open = std::function<void(QUuid recordingId, std::optional<double> seconds)>;

    TaskCallQuote(TaskCallContext call, Open open, QWidget* parent = nullptr);

    QList<QAbstractButton*> lineButtons() const { return lines_; }
    ShellLink* link() const { return link_; }

protected:
    void paletteChanged() override;

private:
    TaskCallContext call_;
    Open open_;
    QList<QAbstractButton*> lines_;
    QLabel* footer_;
    ShellLink* link_;
};

}  // namespace velmora
