#include "app/shortcut_prompt.h"

#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/dialog_frame.h"
#include "ui/palette.h"
#include "ui/shell_button.h"
#include "ui/typography.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {
constexpr double kWidth = 380;
}

ShortcutPrompt::ShortcutPrompt(const QString& title, const QString& subtitle, double height) : Themed<QDialog>(nullptr) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    frame_ = new DialogFrame(title, subtitle, kWidth, height, this);
    column->addWidget(frame_);
    setFixedSize(frame_->size());
    cancel_ = new ShellButton(u"Cancel"_s, QString(), {ShellButtonStyle::Kind::outline}, frame_);
    frame_->footer()->addWidget(cancel_);
    connect(cancel_, &QAbstractButton::clicked, this, &QDialog::reject);
    // Closed in any way without an answer: the caller hears none, once.
    connect(this, &QDialog::finished, this, [this] {
        if (!answered_ && onClose_) onClose_();
        answered_ = true;
    });
}

void ShortcutPrompt::finishWith(std::function<void()> answer) {
    if (answered_) return;
    answered_ = true;
    answer();
    accept();
}

void ShortcutPrompt::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), ShellPalette::surface.resolve()); }

void ShortcutPrompt::paletteChanged() {
    if (field_) setTextColor(field_, ShellPalette::ink);
}

ShortcutPrompt* ShortcutPrompt::askText(const QString& title, const QString& question,
                                        std::function<void(std::optional<QString>)> answer) {
    auto* prompt = new ShortcutPrompt(title, question, 190);
    prompt->field_ = new QLineEdit(prompt->frame_);
    prompt->field_->setFont(ShellFont::body.font());
    prompt->field_->setPlaceholderText(u"Task"_s);
    prompt->frame_->body()->addWidget(prompt->field_);
    prompt->confirm_ = new ShellButton(u"Add"_s, QString(), {ShellButtonStyle::Kind::primary}, prompt->frame_);
    prompt->frame_->footer()->addWidget(prompt->confirm_);
    prompt->onClose_ = [answer] { answer(std::nullopt); };
    const auto send = [prompt, answer] {
        const QString text = prompt->field_->text();
        prompt->finishWith([answer, text] { answer(text); });
    };
    connect(prompt->confirm_, &QAbstractButton::clicked, prompt, send);
    connect(prompt->field_, &QLineEdit::returnPressed, prompt, send);
    prompt->show();
    prompt->raise();
    prompt->activateWindow();
    prompt->field_->setFocus();
    return prompt;
}

ShortcutPrompt* ShortcutPrompt::pickTask(const QString& title, const QList<TodayTaskEntity>& tasks,
                                         std::function<void(std::optional<TodayTaskEntity>)> answer) {
    auto* prompt = new ShortcutPrompt(title, u"Task"_s, 320);
    for (const TodayTaskEntity& task : tasks) {
        auto* row = new ShellButton(task.title, u"circle"_s, {ShellButtonStyle::Kind::ghost}, prompt->frame_);
        prompt->frame_->body()->addWidget(row, 0, Qt::AlignLeft);
        prompt->rows_.append(row);
        connect(row, &QAbstractButton::clicked, prompt, [prompt, answer, task] {
            prompt->finishWith([answer, task] { answer(task); });
        });
    }
    prompt->onClose_ = [answer] { answer(std::nullopt); };
    prompt->show();
    prompt->raise();
    prompt->activateWindow();
    return prompt;
}

}  // namespace velmora
