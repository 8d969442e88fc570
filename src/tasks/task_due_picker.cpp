#include "tasks/task_due_picker.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

#include "foundation/clock.h"
#include "foundation/day_conversions.h"
#include "models/task_time.h"
#include "tasks/github_section_parts.h"
#include "tasks/picker_kit.h"
#include "ui/palette.h"
#include "ui/symbol_view.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

class DayCell : public Themed<QAbstractButton> {
public:
    DayCell(const QDateTime& day, bool selected, bool today, bool inMonth, bool past, const Calendar& calendar, QWidget* parent)
        : Themed<QAbstractButton>(parent), selected_(selected), today_(today), inMonth_(inMonth), past_(past) {
        setText(QLocale::system().toString(calendar.dayOf(day).day()));
        setMinimumSize(10, 30);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
        if (selected_) {
            p.setPen(Qt::NoPen);
            p.setBrush(ShellPalette::ink.resolve());
            p.drawRoundedRect(r, 8, 8);
        } else if (today_) {
            p.setPen(QPen(ShellPalette::ink.resolve(), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(r, 8, 8);
        }
        Color color = ShellPalette::ink;
        if (selected_) {
            color = ShellPalette::paper;
        } else if (!inMonth_) {
            color = ShellPalette::line;
        } else if (past_) {
            color = ShellPalette::ink.opacity(0.45);
        }
        p.setFont(TextStyle::inter(12.5, selected_ || today_ ? FontWeight::heavy : FontWeight::semibold).font());
        p.setPen(color.resolve());
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    bool selected_, today_, inMonth_, past_;
};

}  // namespace

QList<TaskDuePicker::Quick> TaskDuePicker::quickDays(const QDateTime& now, const Calendar& calendar) {
    const QDateTime t0 = calendar.startOfDay(now);
    const int w = calendar.weekday(t0);
    const auto plus = [&](qint64 days) { return calendar.adding(days, CalendarUnit::day, t0).value_or(t0); };
    QList<Quick> days{{u"Today"_s, t0}, {u"Tomorrow"_s, plus(1)}};
    const int f = (13 - w) % 7;
    if (f > 1) days.append({u"Friday"_s, plus(f)});
    int n = (9 - w) % 7;
    if (n == 0) n = 7;
    days.append({u"Next Monday"_s, plus(n)});
    days.append({u"In two weeks"_s, plus(14)});
    return days;
}

QDateTime TaskDuePicker::firstOfMonth(const QDateTime& day, const Calendar& calendar) {
    const QDate d = calendar.dayOf(day);
    return calendar.dateFromComponents(d.year(), d.month(), 1, 0).value_or(day);
}

QList<QDateTime> TaskDuePicker::monthGrid(const QDateTime& month, const Calendar& calendar) {
    const QDateTime first = firstOfMonth(month, calendar);
    const int w = calendar.weekday(first);
    const QDateTime start = calendar.adding(-((w + 5) % 7), CalendarUnit::day, first).value_or(first);
    QList<QDateTime> days;
    for (int i = 0; i < 42; ++i) {
        if (const auto day = calendar.adding(i, CalendarUnit::day, start)) days.append(*day);
    }
    return days;
}

TaskDuePicker::TaskDuePicker(std::optional<QDateTime> deadline, const Calendar& calendar, QWidget* parent)
    : Themed<QWidget>(parent), deadline_(std::move(deadline)), calendar_(calendar) {
    setFixedWidth(320);
    const QDateTime now = Clock::system().now();
    month_ = firstOfMonth(deadline_ ? utcDayToLocalMidnight(*deadline_, calendar_.timeZone()) : now, calendar_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    field_ = new PickerField(u"Type a day: fri, 20 oct, in 2 weeks"_s, u"magnifyingglass"_s, this);
    connect(field_, &PickerField::submitted, this, &TaskDuePicker::submitTyped);
    column->addWidget(field_);

    auto* quick = new QVBoxLayout;
    quick->setSpacing(0);
    const auto selectedDay = deadlineDay();
    for (const Quick& q : quickDays(now, calendar_)) {
        auto* row = new QuickRowButton(this);
        row->setFixedHeight(32);
        row->row()->setContentsMargins(10, 0, 10, 0);
        const bool chosen = selectedDay && *selectedDay == calendar_.dayOf(q.date);
        row->setChosen(chosen);
        const Color text = chosen ? ShellPalette::paper : ShellPalette::ink;
        row->row()->addWidget(new KitLabel(q.label, TextStyle::inter(13.5, FontWeight::semibold), text, row));
        row->row()->addStretch(1);
        row->row()->addWidget(
            new KitLabel(TaskTime::dateText(q.date, true, calendar_), TextStyle::inter(12, FontWeight::medium), text.opacity(0.7), row));
        row->seal();
        const QDateTime date = q.date;
        connect(row, &QAbstractButton::clicked, this, [this, date] { pick(date); });
        quick->addWidget(row);
    }
    column->addLayout(quick);

    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    column->addWidget(rule);

    auto* header = new QHBoxLayout;
    title_ = new KitLabel(QString(), TextStyle::inter(14, FontWeight::heavy), ShellPalette::ink, this);
    header->addWidget(title_);
    header->addStretch(1);
    auto* previous = new SymbolButton(u"chevron.left"_s, 12, ShellPalette::ink, FontWeight::bold, this);
    previous->setToolTip(u"Previous month"_s);
    auto* next = new SymbolButton(u"chevron.right"_s, 12, ShellPalette::ink, FontWeight::bold, this);
    next->setToolTip(u"Next month"_s);
    connect(previous, &QAbstractButton::clicked, this, [this] { shiftMonth(-1); });
    connect(next, &QAbstractButton::clicked, this, [this] { shiftMonth(1); });
    header->addWidget(previous);
    header->addWidget(next);
    column->addLayout(header);

    auto* calendarBox = new QVBoxLayout;
    calendarBox->setSpacing(4);
    auto* weekdays = new QHBoxLayout;
    weekdays->setSpacing(0);
    for (const char16_t* name : {u"Mo", u"Tu", u"We", u"Th", u"Fr", u"Sa", u"Su"}) {
        auto* label = new KitLabel(QString::fromUtf16(name).toUpper(), TextStyle::inter(9.5, FontWeight::bold).tracked(1),
                                   ShellPalette::muted, this);
        label->setAlignment(Qt::AlignCenter);
        weekdays->addWidget(label, 1);
    }
    calendarBox->addLayout(weekdays);
    grid_ = new QGridLayout;
    grid_->setHorizontalSpacing(2);
    grid_->setVerticalSpacing(3);
    calendarBox->addLayout(grid_);
    column->addLayout(calendarBox);

    if (deadline_) {
        auto* none = new QuietLink(u"No deadline"_s, this);
        connect(none, &QAbstractButton::clicked, this, &TaskDuePicker::clear);
        column->addWidget(none, 0, Qt::AlignLeft);
    }
    rebuildGrid();
}

std::optional<QDate> TaskDuePicker::deadlineDay() const {
    if (!deadline_) return std::nullopt;
    return calendar_.dayOf(utcDayToLocalMidnight(*deadline_, calendar_.timeZone()));
}

QString TaskDuePicker::monthTitle() const {
    const QDate d = calendar_.dayOf(month_);
    return QLocale::system().standaloneMonthName(d.month(), QLocale::LongFormat) + u' ' + QString::number(d.year());
}

void TaskDuePicker::shiftMonth(qint64 months) {
    if (const auto moved = calendar_.adding(months, CalendarUnit::month, month_)) month_ = *moved;
    rebuildGrid();
}

void TaskDuePicker::pick(const QDateTime& localDay) {
    deadline_ = localDayToUtcMidnight(localDay, calendar_.timeZone());
    emit deadlineChosen(deadline_);
    emit closeRequested();
}

void TaskDuePicker::clear() {
    deadline_.reset();
    emit deadlineChosen(std::nullopt);
    emit closeRequested();
}

void TaskDuePicker::submitTyped() {
    const auto reading = TypedTime::read(field_->text(), Clock::system().now(), Calendar::current());
    if (!reading) {
        field_->setFeedback(u"Not a day yet. Try: fri, or 20 oct"_s, true);
        return;
    }
    pick(reading->day);
}

void TaskDuePicker::rebuildGrid() {
    title_->setText(monthTitle());
    clearRows(grid_);
    const QDate monthDay = calendar_.dayOf(month_);
    const QDate today = calendar_.dayOf(Clock::system().now());
    const auto selected = deadlineDay();
    const QList<QDateTime> days = monthGrid(month_, calendar_);
    for (qsizetype i = 0; i < days.size(); ++i) {
        const QDate d = calendar_.dayOf(days[i]);
        auto* cell = new DayCell(days[i], selected && *selected == d, d == today,
                                 d.month() == monthDay.month() && d.year() == monthDay.year(), d < today, calendar_, this);
        const QDateTime day = days[i];
        connect(cell, &QAbstractButton::clicked, this, [this, day] { pick(day); });
        grid_->addWidget(cell, int(i / 7), int(i % 7));
    }
    for (int c = 0; c < 7; ++c) grid_->setColumnStretch(c, 1);
    showRows(grid_);
}

}  // namespace velmora
