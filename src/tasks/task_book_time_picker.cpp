#include "tasks/task_book_time_picker.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

#include "capture/typed_time.h"
#include "foundation/clock.h"
#include "foundation/day_conversions.h"
#include "models/blank_text.h"
#include "models/clock_text.h"
#include "tasks/day_timeline.h"
#include "tasks/github_section_parts.h"
#include "tasks/picker_kit.h"
#include "tasks/task_time_model.h"
#include "ui/palette.h"
#include "ui/shell_button.h"
#include "ui/symbol_view.h"
#include "ui/tokens.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

constexpr double leftWidth = 300;
constexpr double rightWidth = 330;
constexpr double inset = 18;

// A suggestion: a date badge beside its day-and-time line and caption; inverted when chosen.
class SuggestionButton : public Themed<QAbstractButton> {
public:
    SuggestionButton(QString weekday, QString dayNumber, QString line, QString caption, bool chosen, QWidget* parent)
        : Themed<QAbstractButton>(parent), weekday_(std::move(weekday)), dayNumber_(std::move(dayNumber)), line_(std::move(line)),
          caption_(std::move(caption)), chosen_(chosen) {
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(48);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setText(line_);
        connect(&state_, &InteractionState::changed, this, qOverload<>(&QWidget::update));
    }
    bool chosen() const { return chosen_; }
    const QString& caption() const { return caption_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const Color text = chosen_ ? ShellPalette::paper : ShellPalette::ink;
        p.setPen(QPen(ShellPalette::ink.resolve(), Stroke::card));
        p.setBrush((chosen_ ? ShellPalette::ink : (state_.hovered() ? ShellPalette::wash : ShellPalette::surface)).resolve());
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 11, 11);
        const QRectF badge(10, 6, 32, height() - 12);
        p.setPen(text.resolve());
        p.setFont(TextStyle::inter(9, FontWeight::heavy).font());
        p.drawText(QRectF(badge.left(), badge.top(), badge.width(), 14), Qt::AlignCenter, weekday_);
        p.setFont(TextStyle::inter(15, FontWeight::heavy).font());
        p.drawText(QRectF(badge.left(), badge.top() + 13, badge.width(), badge.height() - 13), Qt::AlignCenter, dayNumber_);
        const QRectF lines(badge.right() + 10, 8, width() - badge.right() - 20, height() - 16);
        p.setFont(TextStyle::inter(13, FontWeight::bold).font());
        p.drawText(QRectF(lines.left(), lines.top(), lines.width(), 17), Qt::AlignLeft | Qt::AlignVCenter, line_);
        p.setFont(TextStyle::inter(11, FontWeight::medium).font());
        p.setPen(text.opacity(0.7).resolve());
        p.drawText(QRectF(lines.left(), lines.top() + 17, lines.width(), 15), Qt::AlignLeft | Qt::AlignVCenter, caption_);
    }

private:
    QString weekday_, dayNumber_, line_, caption_;
    bool chosen_;
    InteractionState state_{this};
};

// A column with its own fill.
class Pane : public Themed<QWidget> {
public:
    Pane(Color fill, QWidget* parent) : Themed<QWidget>(parent), fill_(fill) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), fill_.resolve()); }

private:
    Color fill_;
};

}  // namespace

QList<qint64> TaskBookTimePicker::lengthPresets(std::optional<qint64> estimate) {
    QList<qint64> presets{30, 60, 90, 120};
    if (estimate && !presets.contains(*estimate)) {
        presets.append(*estimate);
        std::sort(presets.begin(), presets.end());
    }
    return presets;
}

QList<QDateTime> TaskBookTimePicker::nextFreeStarts(const QList<FreeSlots::Interval>& busy, qint64 length, const QDateTime& now,
                                                    const Calendar& calendar) {
    QList<FreeSlots::Interval> taken = busy;
    QList<QDateTime> starts;
    while (starts.size() < 3) {
        const auto free = TaskTime::firstFreeStart(length, taken, now, 7, calendar);
        if (!free) break;
        starts.append(*free);
        taken.append({*free, free->addSecs((length + 30) * 60)});
    }
    return starts;
}

QString TaskBookTimePicker::suggestionCaption(const QDateTime& start, const QList<QDateTime>& starts,
                                              const QList<FreeSlots::Interval>& busy, const Calendar& calendar) {
    if (!starts.isEmpty() && start == starts.first()) return u"The first free one"_s;
    std::optional<QDateTime> latest;
    for (const FreeSlots::Interval& interval : busy) {
        if (interval.end <= start && calendar.dayOf(interval.end) == calendar.dayOf(start) && (!latest || interval.end > *latest))
            latest = interval.end;
    }
    if (latest) return u"Free after "_s + clockText(*latest, calendar);
    return calendar.timeOf(start).hour() <= 9 ? u"Start of the day"_s : u"A free stretch"_s;
}

TaskBookTimePicker::TaskBookTimePicker(TaskTimeModel* time, std::optional<QDateTime> plannedDay, std::optional<qint64> estimate,
                                       QWidget* parent)
    : Themed<QWidget>(parent), time_(time), plannedDay_(std::move(plannedDay)), estimate_(estimate),
      calendar_(Calendar::current()) {
    day_ = calendar_.startOfDay(Clock::system().now());

    auto* columns = new QHBoxLayout(this);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);

    auto* left = new Pane(ShellPalette::surface, this);
    left->setFixedWidth(int(leftWidth));
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(int(inset), int(inset), int(inset), int(inset));
    leftColumn->setSpacing(14);
    leftColumn->addWidget(new TaskSheetHeading(u"Book time"_s, std::nullopt, left));

    keys_ = new QWidget(left);
    auto* keyRow = new QHBoxLayout(keys_);
    keyRow->setContentsMargins(0, 0, 0, 0);
    keyRow->setSpacing(6);
    leftColumn->addWidget(keys_);

    auto* typedBox = new QVBoxLayout;
    typedBox->setSpacing(6);
    typedBox->addWidget(new PickerHeading(u"Type it"_s, left));
    field_ = new PickerField(u"mon 14:30, domani alle 10"_s, u"clock"_s, left);
    typedBox->addWidget(field_);
    leftColumn->addLayout(typedBox);
    connect(field_, &PickerField::textEdited, this, [this](const QString& text) { readTyped(text); });
    connect(field_, &PickerField::submitted, this, [this] { readTyped(field_->text()); });

    suggestions_ = new QVBoxLayout;
    suggestions_->setSpacing(8);
    leftColumn->addLayout(suggestions_);

    auto* rule = new QFrame(left);
    rule->setFrameShape(QFrame::HLine);
    rule->setFixedHeight(1);
    leftColumn->addWidget(rule);

    auto* plannedRow = new QHBoxLayout;
    plannedRow->addWidget(new PickerHeading(u"Planned for a day"_s, left));
    plannedRow->addStretch(1);
    plannedMenu_ = new QComboBox(left);
    plannedMenu_->setFrame(false);
    plannedMenu_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    plannedRow->addWidget(plannedMenu_);
    leftColumn->addLayout(plannedRow);
    leftColumn->addStretch(1);
    connect(plannedMenu_, &QComboBox::activated, this, [this](int index) {
        const QString choice = plannedMenu_->itemData(index).toString();
        const QDateTime now = Clock::system().now();
        const QTimeZone zone = calendar_.timeZone();
        if (choice == u"today"_s) {
            setPlannedDay(localDayToUtcMidnight(now, zone));
        } else if (choice == u"tomorrow"_s) {
            setPlannedDay(localDayToUtcMidnight(calendar_.adding(1, CalendarUnit::day, now).value_or(now), zone));
        } else if (choice == u"shown"_s) {
            setPlannedDay(localDayToUtcMidnight(day_, zone));
        } else if (choice == u"none"_s) {
            setPlannedDay(std::nullopt);
        } else {
            rebuildPlannedMenu();
        }
    });
    columns->addWidget(left);

    auto* divider = new Pane(ShellPalette::line, this);
    divider->setFixedWidth(1);
    columns->addWidget(divider);

    auto* right = new Pane(ShellPalette::paper, this);
    right->setFixedWidth(int(rightWidth));
    auto* rightColumn = new QVBoxLayout(right);
    rightColumn->setContentsMargins(int(inset), int(inset), int(inset), int(inset));
    rightColumn->setSpacing(10);
    auto* switcher = new QHBoxLayout;
    switcher->setSpacing(4);
    auto* previous = new SymbolButton(u"chevron.left"_s, 12, ShellPalette::ink, FontWeight::bold, right);
    previous->setHitSide(28);
    previous->setToolTip(u"Previous day"_s);
    auto* next = new SymbolButton(u"chevron.right"_s, 12, ShellPalette::ink, FontWeight::bold, right);
    next->setHitSide(28);
    next->setToolTip(u"Next day"_s);
    dayTitle_ = new KitLabel(QString(), TextStyle::inter(13, FontWeight::bold), ShellPalette::ink, right);
    dayTitle_->setAlignment(Qt::AlignCenter);
    switcher->addWidget(previous);
    switcher->addWidget(dayTitle_, 1);
    switcher->addWidget(next);
    rightColumn->addLayout(switcher);
    connect(previous, &QAbstractButton::clicked, this, [this] { shiftDay(-1); });
    connect(next, &QAbstractButton::clicked, this, [this] { shiftDay(1); });

    timeline_ = new DayTimeline({.hourHeight = 30, .firstHour = 8, .lastHour = 20, .gutter = 40, .top = 8}, right);
    rightColumn->addWidget(timeline_);
    connect(timeline_, &DayTimeline::startChanged, this, [this](qint64 start) { setStart(start); });

    auto* statusRow = new QHBoxLayout;
    statusRow->setSpacing(10);
    status_ = new KitLabel(QString(), TextStyle::inter(11.5, FontWeight::medium), ShellPalette::muted, right);
    status_->setWordWrap(true);
    status_->setTextFormat(Qt::PlainText);
    statusRow->addWidget(status_, 1);
    book_ = new ShellButton(QString(), QString(), {ShellButtonStyle::Kind::primary}, right);
    statusRow->addWidget(book_);
    rightColumn->addLayout(statusRow);
    rightColumn->addStretch(1);
    connect(book_, &QAbstractButton::clicked, this, [this] { bookChosenTime(); });
    columns->addWidget(right);

    if (time_) {
        connect(time_, &TaskTimeModel::busyChanged, this, [this] { refresh(); });
        connect(time_, &TaskTimeModel::isBookingChanged, this, [this] { refresh(); });
    }
    seedProposal();
    loadDay();
    refresh();
}

TaskBookTimePicker::~TaskBookTimePicker() {
    if (dayLoad_) dayLoad_->cancel();
}

void TaskBookTimePicker::seedProposal() {
    if (didSeed_) return;
    didSeed_ = true;
    length_ = estimate_.value_or(60);
    const QDateTime now = Clock::system().now();
    const QList<FreeSlots::Interval> busy = time_ ? time_->busy() : QList<FreeSlots::Interval>{};
    if (const auto free = TaskTime::firstFreeStart(length_, busy, now, 7, calendar_)) {
        day_ = calendar_.startOfDay(*free);
        start_ = minuteOfDay(*free, calendar_);
    } else {
        day_ = calendar_.startOfDay(calendar_.adding(1, CalendarUnit::day, now).value_or(now));
        start_ = 540;
    }
}

QDateTime TaskBookTimePicker::chosenStart() const {
    return calendar_.adding(start_, CalendarUnit::minute, day_).value_or(day_);
}

bool TaskBookTimePicker::isGone() const { return chosenStart().secsTo(Clock::system().now()) > 60; }

std::optional<TaskTime::DayItem> TaskBookTimePicker::firstOverlap() const {
    const QDateTime from = chosenStart();
    const QDateTime to = from.addSecs(length_ * 60);
    for (const TaskTime::DayItem& item : items_) {
        if (item.end > from && item.start < to) return item;
    }
    return std::nullopt;
}

QString TaskBookTimePicker::statusText() const {
    if (isGone()) return u"That time has already gone."_s;
    const auto overlap = firstOverlap();
    if (!overlap) return u"Free. Drag the task, or click the day."_s;
    return u"Overlaps "_s + overlap->title + u". You can still book it."_s;
}

QString TaskBookTimePicker::dayTitle() const {
    const QString text = TaskTime::dateText(day_, true, calendar_);
    if (calendar_.dayOf(day_) == calendar_.dayOf(Clock::system().now())) return u"Today, "_s + text;
    return text;
}

QString TaskBookTimePicker::bookButtonText() const {
    QString when;
    if (calendar_.dayOf(day_) == calendar_.dayOf(Clock::system().now())) {
        when = u"today "_s;
    } else {
        when = QLocale::system().dayName(calendar_.dayOf(day_).dayOfWeek(), QLocale::ShortFormat) + u' ';
    }
    return u"Book "_s + when + clockText(chosenStart(), calendar_);
}

bool TaskBookTimePicker::canBook() const { return !(time_ && time_->isBooking()) && !isGone(); }

void TaskBookTimePicker::setLength(qint64 minutes) {
    length_ = minutes;
    refresh();
}

void TaskBookTimePicker::setStart(qint64 minute) {
    start_ = minute;
    refresh();
}

void TaskBookTimePicker::setDay(const QDateTime& day) {
    if (day == day_) return;
    day_ = day;
    loadDay();
}

void TaskBookTimePicker::readTyped(const QString& typed) {
    typed_ = typed;
    field_->setText(typed);
    if (trimBlanks(typed).isEmpty()) {
        field_->setFeedback(std::nullopt, field_->feedbackIsError());
        return;
    }
    const auto reading = TypedTime::read(typed, Clock::system().now(), calendar_);
    if (!reading) {
        field_->setFeedback(u"Not a day or a time yet. Try: mon 14:30"_s, true);
        return;
    }
    setDay(reading->day);
    if (reading->minute) start_ = *reading->minute;
    field_->setFeedback(u"Understood: "_s + dayTitle() + u", "_s + clockText(chosenStart(), calendar_), false);
    refresh();
}

void TaskBookTimePicker::pickSuggestion(const QDateTime& start) {
    setDay(calendar_.startOfDay(start));
    start_ = minuteOfDay(start, calendar_);
    typed_.clear();
    field_->setText(QString());
    field_->setFeedback(std::nullopt, field_->feedbackIsError());
    refresh();
}

void TaskBookTimePicker::shiftDay(qint64 days) {
    if (const auto moved = calendar_.adding(days, CalendarUnit::day, day_)) setDay(*moved);
    refresh();
}

void TaskBookTimePicker::setPlannedDay(std::optional<QDateTime> day) {
    plannedDay_ = std::move(day);
    emit plannedDayChanged(plannedDay_);
    rebuildPlannedMenu();
}

void TaskBookTimePicker::bookChosenTime() {
    if (!canBook() || !time_) return;
    const QDateTime start = chosenStart();
    const qint64 minutes = length_;
    QPointer<TaskBookTimePicker> self(this);
    QPointer<TaskTimeModel> time = time_;
    [](QPointer<TaskBookTimePicker> self, QPointer<TaskTimeModel> time, QDateTime start, qint64 minutes) -> QCoro::Task<void> {
        if (time) co_await time->book(start, minutes);
        if (self) emit self->closeRequested();
    }(self, time, start, minutes);
}

void TaskBookTimePicker::setItemsForTest(QList<TaskTime::DayItem> items) {
    items_ = std::move(items);
    refresh();
}

void TaskBookTimePicker::loadDay() {
    if (dayLoad_) dayLoad_->cancel();
    if (!time_) return;
    CancellationToken token;
    dayLoad_ = token;
    [](QPointer<TaskBookTimePicker> self, QPointer<TaskTimeModel> time, QDateTime day, CancellationToken token) -> QCoro::Task<void> {
        if (!time) co_return;
        QList<TaskTime::DayItem> items = co_await time->dayItems(day);
        if (!self || token.isCancelled()) co_return;
        self->items_ = std::move(items);
        self->refresh();
    }(QPointer<TaskBookTimePicker>(this), time_, day_, token);
}

void TaskBookTimePicker::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !field_->lineEdit()->hasFocus()) {
        bookChosenTime();
        return;
    }
    Themed<QWidget>::keyPressEvent(event);
}

void TaskBookTimePicker::rebuildKeys() {
    auto* row = static_cast<QHBoxLayout*>(keys_->layout());
    clearRows(row);
    for (const qint64 preset : lengthPresets(estimate_)) {
        auto* key = new InkKey(minutesShortText(preset), preset == length_, 28, keys_);
        row->addWidget(key);
        connect(key, &QAbstractButton::clicked, this, [this, preset] { setLength(preset); });
    }
    showRows(row);
}

void TaskBookTimePicker::rebuildSuggestions() {
    clearRows(suggestions_);
    suggestions_->addWidget(new PickerHeading(u"Or the next free stretches"_s, this));
    const QDateTime now = Clock::system().now();
    const QList<FreeSlots::Interval> busy = time_ ? time_->busy() : QList<FreeSlots::Interval>{};
    const QList<QDateTime> starts = nextFreeStarts(busy, length_, now, calendar_);
    if (starts.isEmpty()) {
        auto* none = new KitLabel(u"No free stretch this week. Put it on the day instead."_s, ShellFont::callout, ShellPalette::muted, this);
        none->setWordWrap(true);
        suggestions_->addWidget(none);
    }
    for (const QDateTime& s : starts) {
        const bool chosen = calendar_.dayOf(s) == calendar_.dayOf(day_) && minuteOfDay(s, calendar_) == start_;
        const QDate sDay = calendar_.dayOf(s);
        auto* button = new SuggestionButton(QLocale::system().dayName(sDay.dayOfWeek(), QLocale::ShortFormat).toUpper(),
                                            QString::number(sDay.day()),
                                            dayClockText(s, now, calendar_) + u", "_s + minutesShortText(length_),
                                            suggestionCaption(s, starts, busy, calendar_), chosen, this);
        suggestions_->addWidget(button);
        connect(button, &QAbstractButton::clicked, this, [this, s] { pickSuggestion(s); });
    }
    showRows(suggestions_);
}

void TaskBookTimePicker::rebuildPlannedMenu() {
    const QSignalBlocker blocker(plannedMenu_);
    plannedMenu_->clear();
    const QString label = plannedDay_ ? plannedDayText(*plannedDay_, Clock::system().now(), calendar_) : u"Not planned"_s;
    QStringList words = label.split(u' ');
    for (QString& word : words) {
        if (!word.isEmpty()) word[0] = word[0].toUpper();
    }
    plannedMenu_->addItem(words.join(u' '), u"label"_s);
    plannedMenu_->addItem(u"Today"_s, u"today"_s);
    plannedMenu_->addItem(u"Tomorrow"_s, u"tomorrow"_s);
    plannedMenu_->addItem(u"The day on the right"_s, u"shown"_s);
    if (plannedDay_) {
        plannedMenu_->insertSeparator(plannedMenu_->count());
        plannedMenu_->addItem(u"Not planned"_s, u"none"_s);
    }
    plannedMenu_->setCurrentIndex(0);
}

void TaskBookTimePicker::refresh() {
    rebuildKeys();
    rebuildSuggestions();
    rebuildPlannedMenu();
    dayTitle_->setText(dayTitle());
    timeline_->setDay(day_);
    timeline_->setItems(items_);
    timeline_->setStart(start_);
    timeline_->setLength(length_);
    const bool bad = firstOverlap().has_value() || isGone();
    timeline_->setIsBad(bad);
    status_->setText(statusText());
    status_->setStyle(TextStyle::inter(11.5, bad ? FontWeight::bold : FontWeight::medium));
    status_->setColor(bad ? ShellPalette::coral : ShellPalette::muted);
    book_->setText(bookButtonText());
    book_->setEnabled(canBook());
    book_->updateGeometry();
}

}  // namespace velmora
