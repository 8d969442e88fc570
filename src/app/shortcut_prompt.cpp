#include "app/shortcut_prompt.h"

#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/sign_in_controls.h"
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
    // Sized to fit: only a long list of tasks scrolls (see pickTask).
    frame_->scrollArea()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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
    // The body scrolls on the dialog's own surface, not the stock grey.
    QPalette palette = frame_->scrollArea()->palette();
    palette.setColor(QPalette::Window, ShellPalette::surface.resolve());
    palette.setColor(QPalette::Base, ShellPalette::surface.resolve());
    frame_->scrollArea()->setPalette(palette);
}

ShortcutPrompt* ShortcutPrompt::askText(const QString& title, const QString& question,
                                        std::function<void(std::optional<QString>)> answer) {
    auto* prompt = new ShortcutPrompt(title, question, 200);
    prompt->field_ = new QLineEdit(prompt->frame_);
    prompt->field_->setPlaceholderText(u"Task"_s);
    prompt->frame_->body()->addWidget(new InkFieldBox(prompt->field_, prompt->frame_));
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
    // Room for every row up to eight, then the body scrolls.
    const double rows = std::min<qsizetype>(std::max<qsizetype>(tasks.size(), 1), 8);
    auto* prompt = new ShortcutPrompt(title, u"Task"_s, 150 + rows * 38);
    prompt->frame_->body()->setSpacing(6);
    if (tasks.size() > 8) prompt->frame_->scrollArea()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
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
