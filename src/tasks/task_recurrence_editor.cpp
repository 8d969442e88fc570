#include "tasks/task_recurrence_editor.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "foundation/clock.h"
#include "foundation/day_conversions.h"
#include "ui/palette.h"
#include "ui/symbol_view.h"
#include "ui/themed.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

constexpr TextStyle lineStyle = TextStyle::inter(13);

QDate localDay(const QDateTime& stored) { return utcDayToLocalMidnight(stored).date(); }
QDateTime storedDay(const QDate& day) {
    return localDayToUtcMidnight(QDateTime(day, QTime(12, 0), QTimeZone::systemTimeZone()), QTimeZone::systemTimeZone());
}

// A weekday chip: ink when picked, the hover fill when not.
class WeekdayChip : public Themed<QAbstractButton> {
public:
    WeekdayChip(const QString& letter, const QString& name, QWidget* parent) : Themed<QAbstractButton>(parent) {
        setText(letter);
        setToolTip(name);
        setFixedSize(26, 24);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush((isChecked() ? ShellPalette::ink : ShellPalette::wash).resolve());
        p.drawRoundedRect(QRectF(rect()), 6, 6);
        p.setFont(TextStyle::inter(10, isChecked() ? FontWeight::semibold : FontWeight::regular).font());
        p.setPen((isChecked() ? ShellPalette::paper : ShellPalette::muted).resolve());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

}  // namespace

QList<std::pair<qint64, QString>> TaskRecurrenceEditor::weekdayChoices() {
    return {{1, u"Monday"_s}, {2, u"Tuesday"_s}, {3, u"Wednesday"_s}, {4, u"Thursday"_s},
            {5, u"Friday"_s}, {6, u"Saturday"_s}, {0, u"Sunday"_s}};
}

TaskRecurrenceEditor::TaskRecurrenceEditor(const RecurrenceRule& rule, bool isRepeating, bool isSaving, QWidget* parent)
    : Themed<QWidget>(parent), rule_(rule), isRepeating_(isRepeating), isSaving_(isSaving) {
    setFixedWidth(320);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);
    column->addWidget(new KitLabel(u"Repeat"_s, ShellFont::headline, ShellPalette::ink, this));

    auto* every = new QHBoxLayout;
    every->addWidget(new KitLabel(u"Every"_s, lineStyle, ShellPalette::muted, this));
    interval_ = new QSpinBox(this);
    interval_->setRange(1, 52);
    interval_->setFont(lineStyle.tabular().font());
    every->addWidget(interval_);
    freq_ = new QComboBox(this);
    freq_->setFont(lineStyle.font());
    freq_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    every->addWidget(freq_);
    every->addStretch(1);
    column->addLayout(every);
    connect(interval_, &QSpinBox::valueChanged, this, [this](int value) {
        rule_.interval = value;
        sync();
    });
    connect(freq_, &QComboBox::activated, this, [this](int index) {
        rule_.freq = RecurrenceFreq(index);
        sync();
    });

    weekdays_ = new QWidget(this);
    auto* chips = new QHBoxLayout(weekdays_);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(4);
    for (const auto& [value, name] : weekdayChoices()) {
        auto* chip = new WeekdayChip(name.left(1), name, weekdays_);
        chip->setObjectName(u"weekday-%1"_s.arg(value));
        chips->addWidget(chip);
        connect(chip, &QAbstractButton::clicked, this, [this, value] { toggleWeekday(value); });
    }
    chips->addStretch(1);
    column->addWidget(weekdays_);

    monthDay_ = new QWidget(this);
    auto* onDay = new QHBoxLayout(monthDay_);
    onDay->setContentsMargins(0, 0, 0, 0);
    onDay->addWidget(new KitLabel(u"On day"_s, lineStyle, ShellPalette::muted, monthDay_));
    monthDayMenu_ = new QComboBox(monthDay_);
    monthDayMenu_->addItem(u"Same as the start"_s);
    for (int d = 1; d <= 31; ++d) monthDayMenu_->addItem(QString::number(d));
    onDay->addWidget(monthDayMenu_);
    onDay->addStretch(1);
    column->addWidget(monthDay_);
    connect(monthDayMenu_, &QComboBox::activated, this, [this](int index) {
        rule_.byMonthday = index == 0 ? std::nullopt : std::optional<qint64>(index);
        sync();
    });

    auto* rule1 = new QFrame(this);
    rule1->setFrameShape(QFrame::HLine);
    column->addWidget(rule1);

    auto* startsRow = new QHBoxLayout;
    startsRow->addWidget(new KitLabel(u"Starts"_s, lineStyle, ShellPalette::ink, this));
    starts_ = new QDateEdit(this);
    starts_->setCalendarPopup(true);
    startsRow->addStretch(1);
    startsRow->addWidget(starts_);
    column->addLayout(startsRow);
    connect(starts_, &QDateEdit::userDateChanged, this, [this](const QDate& day) {
        rule_.dtstart = storedDay(day);
        sync();
    });

    auto* endsRow = new QHBoxLayout;
    endsRow->addWidget(new KitLabel(u"Ends"_s, lineStyle, ShellPalette::ink, this));
    ends_ = new QComboBox(this);
    ends_->addItems({u"Never"_s, u"On a date"_s, u"After a number of times"_s});
    endsRow->addStretch(1);
    endsRow->addWidget(ends_);
    column->addLayout(endsRow);
    connect(ends_, &QComboBox::activated, this, [this](int index) {
        rule_.endType = RecurrenceEndType(index);
        sync();
    });

    endDateRow_ = new QWidget(this);
    auto* endDateLine = new QHBoxLayout(endDateRow_);
    endDateLine->setContentsMargins(0, 0, 0, 0);
    endDateLine->addWidget(new KitLabel(u"End date"_s, lineStyle, ShellPalette::ink, endDateRow_));
    endDate_ = new QDateEdit(endDateRow_);
    endDate_->setCalendarPopup(true);
    endDateLine->addStretch(1);
    endDateLine->addWidget(endDate_);
    column->addWidget(endDateRow_);
    connect(endDate_, &QDateEdit::userDateChanged, this, [this](const QDate& day) {
        rule_.endDate = storedDay(day);
        sync();
    });

    countRow_ = new QWidget(this);
    auto* countLine = new QHBoxLayout(countRow_);
    countLine->setContentsMargins(0, 0, 0, 0);
    count_ = new QSpinBox(countRow_);
    count_->setRange(1, 365);
    count_->setSuffix(u" times"_s);
    countLine->addWidget(count_);
    countLine->addStretch(1);
    column->addWidget(countRow_);
    connect(count_, &QSpinBox::valueChanged, this, [this](int value) {
        rule_.occurrenceLimit = value;
        sync();
    });

    line_ = new KitLabel(QString(), ShellFont::caption, ShellPalette::muted, this);
    line_->setWordWrap(true);
    column->addWidget(line_);

    auto* rule2 = new QFrame(this);
    rule2->setFrameShape(QFrame::HLine);
    column->addWidget(rule2);

    auto* buttons = new QHBoxLayout;
    if (isRepeating_) {
        auto* stop = new QPushButton(u"Stop repeating"_s, this);
        stop->setFlat(true);
        stop->setFont(ShellFont::callout.font());
        connect(stop, &QPushButton::clicked, this, &TaskRecurrenceEditor::stopRequested);
        buttons->addWidget(stop);
    }
    buttons->addStretch(1);
    main_ = new QPushButton(isRepeating_ ? u"Save"_s : u"Start repeating"_s, this);
    main_->setFont(ShellFont::callout.font());
    main_->setDefault(true);
    connect(main_, &QPushButton::clicked, this, &TaskRecurrenceEditor::saveRequested);
    buttons->addWidget(main_);
    column->addLayout(buttons);
    sync();
}

void TaskRecurrenceEditor::setRule(const RecurrenceRule& rule) {
    rule_ = rule;
    sync();
}

void TaskRecurrenceEditor::setSaving(bool saving) {
    isSaving_ = saving;
    sync();
}

void TaskRecurrenceEditor::toggleWeekday(qint64 value) {
    if (rule_.byWeekday.contains(value)) {
        rule_.byWeekday.removeAll(value);
    } else {
        rule_.byWeekday.append(value);
    }
    sync();
}

QString TaskRecurrenceEditor::lineText() const { return rule_.validationMessage().value_or(rule_.summary()); }
bool TaskRecurrenceEditor::lineIsProblem() const { return rule_.validationMessage().has_value(); }

void TaskRecurrenceEditor::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && main_->isEnabled()) {
        main_->click();
        return;
    }
    Themed<QWidget>::keyPressEvent(event);
}

void TaskRecurrenceEditor::sync() {
    const QSignalBlocker b1(interval_), b2(freq_), b3(monthDayMenu_), b4(starts_), b5(ends_), b6(endDate_), b7(count_);
    interval_->setValue(int(std::clamp<qint64>(rule_.interval, 1, 52)));
    const bool plural = rule_.interval != 1;
    freq_->clear();
    freq_->addItems(plural ? QStringList{u"days"_s, u"weeks"_s, u"months"_s, u"years"_s}
                           : QStringList{u"day"_s, u"week"_s, u"month"_s, u"year"_s});
    freq_->setCurrentIndex(int(rule_.freq));
    weekdays_->setVisible(rule_.freq == RecurrenceFreq::weekly);
    for (const auto& [value, name] : weekdayChoices()) {
        if (auto* chip = weekdays_->findChild<QAbstractButton*>(u"weekday-%1"_s.arg(value))) chip->setChecked(rule_.byWeekday.contains(value));
    }
    monthDay_->setVisible(rule_.freq == RecurrenceFreq::monthly);
    monthDayMenu_->setCurrentIndex(rule_.byMonthday && *rule_.byMonthday >= 1 && *rule_.byMonthday <= 31 ? int(*rule_.byMonthday) : 0);
    starts_->setDate(localDay(rule_.dtstart));
    ends_->setCurrentIndex(int(rule_.endType));
    endDateRow_->setVisible(rule_.endType == RecurrenceEndType::onDate);
    endDate_->setDate(localDay(rule_.endDate.value_or(rule_.dtstart)));
    countRow_->setVisible(rule_.endType == RecurrenceEndType::afterCount);
    count_->setValue(int(std::clamp<qint64>(rule_.occurrenceLimit.value_or(10), 1, 365)));
    line_->setText(lineText());
    line_->setColor(lineIsProblem() ? ShellPalette::coral : ShellPalette::muted);
    main_->setEnabled(!isSaving_ && !lineIsProblem());
    emit ruleChanged(rule_);
}

TaskRecurrenceRow::TaskRecurrenceRow(const TaskItem& task, std::optional<TaskSeries> series, bool isSavingRule, Actions actions,
                                     QWidget* parent)
    : Themed<QWidget>(parent), task_(task), series_(std::move(series)), isSavingRule_(isSavingRule), actions_(std::move(actions)),
      draft_(RecurrenceRule::makeDefault(Clock::system().now())) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* line = new QHBoxLayout;
    line->addWidget(new KitLabel(u"Repeat"_s, ShellFont::body, ShellPalette::ink, this));
    line->addStretch(1);
    button_ = new QPushButton(this);
    button_->setFlat(true);
    button_->setFont(ShellFont::body.font());
    line->addWidget(button_);
    column->addLayout(line);
    caption_ = new KitLabel(u"Editing the schedule applies to every occurrence still to come."_s, TextStyle::inter(10),
                            ShellPalette::muted, this);
    caption_->setWordWrap(true);
    column->addWidget(caption_);
    connect(button_, &QPushButton::clicked, this, [this] { openEditor(); });
    sync();
}

void TaskRecurrenceRow::setTask(const TaskItem& task) {
    task_ = task;
    sync();
}
void TaskRecurrenceRow::setSeries(std::optional<TaskSeries> series) {
    series_ = std::move(series);
    sync();
}
void TaskRecurrenceRow::setSavingRule(bool saving) {
    isSavingRule_ = saving;
    if (editor_) editor_->setSaving(saving);
}

QString TaskRecurrenceRow::labelText() const {
    return series_ ? RecurrenceRule::fromSeries(*series_).summary() : u"Does not repeat"_s;
}
bool TaskRecurrenceRow::showsCaption() const { return series_.has_value(); }

void TaskRecurrenceRow::sync() {
    button_->setText(labelText());
    button_->setIcon(QIcon());
    setTextColor(button_, series_ ? ShellPalette::ink : ShellPalette::muted);
    caption_->setVisible(showsCaption());
}

TaskRecurrenceEditor* TaskRecurrenceRow::openEditor() {
    if (series_) {
        draft_ = RecurrenceRule::fromSeries(*series_);
    } else {
        draft_ = RecurrenceRule::makeDefault(task_.startDate ? utcDayToLocalMidnight(*task_.startDate) : Clock::system().now());
    }
    if (popup_) popup_->deleteLater();
    popup_ = new QWidget(this, Qt::Popup);
    auto* layout = new QVBoxLayout(popup_);
    layout->setContentsMargins(0, 0, 0, 0);
    editor_ = new TaskRecurrenceEditor(draft_, task_.seriesId.has_value(), isSavingRule_, popup_);
    layout->addWidget(editor_);
    connect(editor_, &TaskRecurrenceEditor::ruleChanged, this, [this](const RecurrenceRule& rule) { draft_ = rule; });
    connect(editor_, &TaskRecurrenceEditor::saveRequested, this, &TaskRecurrenceRow::save);
    connect(editor_, &TaskRecurrenceEditor::stopRequested, this, &TaskRecurrenceRow::stop);
    popup_->move(button_->mapToGlobal(QPoint(0, button_->height())));
    popup_->show();
    return editor_;
}

void TaskRecurrenceRow::save() {
    if (popup_) popup_->close();
    [](QPointer<TaskRecurrenceRow> self, Actions actions, RecurrenceRule rule, TaskItem task) -> QCoro::Task<void> {
        if (actions.saveRecurrence) co_await actions.saveRecurrence(rule, task);
        if (self && actions.onChange) co_await actions.onChange();
    }(QPointer<TaskRecurrenceRow>(this), actions_, draft_, task_);
}

void TaskRecurrenceRow::stop() {
    if (popup_) popup_->close();
    [](QPointer<TaskRecurrenceRow> self, Actions actions, TaskItem task) -> QCoro::Task<void> {
        if (actions.stopRepeating) co_await actions.stopRepeating(task);
        if (self && actions.onChange) co_await actions.onChange();
    }(QPointer<TaskRecurrenceRow>(this), actions_, task_);
}

}  // namespace velmora
