#include "tasks/task_calendar_rail.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "foundation/calendar.h"
#include "models/clock_text.h"
#include "tasks/github_section_parts.h"
#include "tasks/picker_kit.h"
#include "tasks/task_time_model.h"
#include "tasks/task_when_field.h"
#include "ui/palette.h"
#include "ui/symbol_view.h"
#include "ui/symbols.h"
#include "ui/tokens.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {

// A bold, underlined link in ink.
class InkLink : public Themed<QAbstractButton> {
public:
    InkLink(const QString& title, QWidget* parent) : Themed<QAbstractButton>(parent) {
        setText(title);
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override {
        const TextStyle style = TextStyle::inter(12.5, FontWeight::bold);
        return QSize(int(std::ceil(style.metrics().horizontalAdvance(text()))) + 2, int(std::ceil(style.metrics().height())) + 2);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QFont font = TextStyle::inter(12.5, FontWeight::bold).font();
        font.setUnderline(true);
        p.setFont(font);
        p.setPen(ShellPalette::ink.opacity(isEnabled() ? 1.0 : Opacity::disabled).resolve());
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};

// One booked block: date badge, time and length over its kind, and a mark.
class BlockRow : public Themed<QWidget> {
public:
    BlockRow(const CalendarBlock& block, bool isHeld, const QDateTime& now, QWidget* parent)
        : Themed<QWidget>(parent), isHeld_(isHeld) {
        const Calendar calendar = Calendar::current();
        const QDate day = calendar.dayOf(block.startTime);
        weekday_ = QLocale::system().dayName(day.dayOfWeek(), QLocale::ShortFormat).toUpper();
        dayNumber_ = QLocale::system().toString(day.day());
        line_ = clockText(block.startTime, calendar) + u", "_s + minutesShortText(TaskCalendarRail::blockMinutes(block));
        kind_ = TaskCalendarRail::kindText(block, isHeld, now, calendar);
        setToolTip(clockText(block.startTime, calendar) + u" to "_s + clockText(block.endTime, calendar));
        setFixedHeight(isHeld ? 48 : 54);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    const QString& kind() const { return kind_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QRectF card = QRectF(rect()).adjusted(1, 1, isHeld_ ? -1 : -4, isHeld_ ? -1 : -4);
        if (isHeld_) {
            QPen dashed(ShellPalette::line.resolve(), 1);
            dashed.setDashPattern({4, 3});
            p.setPen(dashed);
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(card, 12, 12);
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(solidShadowInk.resolve());
            p.drawRoundedRect(card.translated(3, 3), 12, 12);
            p.setPen(QPen(ShellPalette::ink.resolve(), Stroke::card));
            p.setBrush(ShellPalette::surface.resolve());
            p.drawRoundedRect(card, 12, 12);
        }
        const Color text = isHeld_ ? ShellPalette::muted : ShellPalette::ink;
        const QRectF inner = card.adjusted(12, isHeld_ ? 8 : 10, -12, isHeld_ ? -8 : -10);
        const QRectF badge(inner.left(), inner.top(), 36, inner.height());
        p.setFont(TextStyle::inter(9, FontWeight::heavy).font());
        p.setPen((isHeld_ ? ShellPalette::muted : ShellPalette::blue).resolve());
        p.drawText(QRectF(badge.left(), badge.top(), badge.width(), 12), Qt::AlignCenter, weekday_);
        p.setFont(TextStyle::inter(15, FontWeight::heavy).font());
        p.setPen(text.resolve());
        p.drawText(QRectF(badge.left(), badge.top() + 11, badge.width(), badge.height() - 11), Qt::AlignCenter, dayNumber_);
        const double x = badge.right() + 14;
        p.setFont((isHeld_ ? TextStyle::inter(13.5, FontWeight::bold) : TextStyle::inter(14, FontWeight::heavy)).font());
        p.drawText(QRectF(x, inner.top(), inner.right() - x - 20, inner.height() / 2 + 2), Qt::AlignLeft | Qt::AlignVCenter, line_);
        p.setFont(TextStyle::inter(11.5, FontWeight::medium).font());
        p.setPen(ShellPalette::muted.resolve());
        p.drawText(QRectF(x, inner.center().y(), inner.right() - x - 20, inner.height() / 2), Qt::AlignLeft | Qt::AlignVCenter, kind_);
        const QRectF mark(inner.right() - 14, inner.center().y() - 7, 14, 14);
        if (isHeld_) {
            Symbols::paint(p, mark, u"checkmark"_s, ShellPalette::muted.resolve(), FontWeight::bold);
        } else {
            p.setPen(Qt::NoPen);
            p.setBrush(ShellPalette::blue.resolve());
            p.drawRoundedRect(QRectF(mark.center().x() - 2, mark.top() - 3, 4, 20), 2, 2);
        }
    }

private:
    bool isHeld_;
    QString weekday_, dayNumber_, line_, kind_;
};

// The offer of the week's first free stretch; a click books it.
class FreeStretchCard : public Themed<QAbstractButton> {
public:
    FreeStretchCard(QString title, QString caption, QWidget* parent)
        : Themed<QAbstractButton>(parent), caption_(std::move(caption)) {
        setText(title);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(54);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(&state_, &InteractionState::changed, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(isEnabled() ? 1.0 : Opacity::disabled);
        const QRectF card = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPen dashed(ShellPalette::ink.resolve(), 1.5);
        dashed.setDashPattern({4 / 1.5, 3 / 1.5});
        p.setPen(dashed);
        p.setBrush(state_.hovered() ? ShellPalette::wash.resolve() : QColor(Qt::transparent));
        p.drawRoundedRect(card, 12, 12);
        const QRectF inner = card.adjusted(12, 10, -12, -10);
        Symbols::paint(p, QRectF(inner.left(), inner.center().y() - 7, 14, 14), u"plus"_s, ShellPalette::ink.resolve(), FontWeight::bold);
        const double x = inner.left() + 24;
        p.setFont(TextStyle::inter(13.5, FontWeight::bold).font());
        p.setPen(ShellPalette::ink.resolve());
        p.drawText(QRectF(x, inner.top(), inner.width() - 24, inner.height() / 2 + 2), Qt::AlignLeft | Qt::AlignVCenter, text());
        p.setFont(TextStyle::inter(11.5, FontWeight::medium).font());
        p.setPen(ShellPalette::muted.resolve());
        p.drawText(QRectF(x, inner.center().y(), inner.width() - 24, inner.height() / 2), Qt::AlignLeft | Qt::AlignVCenter, caption_);
    }

private:
    QString caption_;
    InteractionState state_{this};
};

// The folded line: calendar symbol, summary, chevron.
class FoldedLine : public Themed<QAbstractButton> {
public:
    FoldedLine(TaskCalendarRail::Summary summary, QWidget* parent) : Themed<QAbstractButton>(parent), summary_(std::move(summary)) {
        setText(summary_.primary);
        setToolTip(u"Show the time this task holds"_s);
        setFixedHeight(24);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        Symbols::paint(p, QRectF(0, 5, 14, 14), u"calendar"_s, ShellPalette::muted.resolve());
        const TextStyle bold = TextStyle::inter(13, FontWeight::bold);
        const TextStyle regular = TextStyle::inter(13);
        double x = 22;
        const double room = width() - x - 22;
        QString primary = bold.metrics().elidedText(summary_.primary, Qt::ElideRight, room);
        p.setFont(bold.font());
        p.setPen(ShellPalette::ink.resolve());
        p.drawText(QRectF(x, 0, room, height()), Qt::AlignLeft | Qt::AlignVCenter, primary);
        x += bold.metrics().horizontalAdvance(primary);
        if (summary_.secondary && x < width() - 40) {
            const QString secondary =
                regular.metrics().elidedText(u" · "_s + *summary_.secondary, Qt::ElideRight, width() - x - 22);
            p.setFont(regular.font());
            p.setPen(ShellPalette::muted.resolve());
            p.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, secondary);
            x += regular.metrics().horizontalAdvance(secondary);
        }
        Symbols::paint(p, QRectF(std::min(x + 8, width() - 14.0), 6, 12, 12), u"chevron.down"_s, ShellPalette::muted.resolve());
    }

private:
    TaskCalendarRail::Summary summary_;
};

}  // namespace

QList<CalendarBlock> TaskCalendarRail::upcoming(const QList<CalendarBlock>& blocks, const QDateTime& now) {
    QList<CalendarBlock> out;
    for (const CalendarBlock& block : blocks) {
        if (block.endTime > now && out.size() < 3) out.append(block);
    }
    return out;
}

QList<CalendarBlock> TaskCalendarRail::held(const QList<CalendarBlock>& blocks, const QDateTime& now) {
    QList<CalendarBlock> out;
    for (const CalendarBlock& block : blocks) {
        if (block.endTime <= now) out.append(block);
    }
    return out.mid(std::max<qsizetype>(0, out.size() - 2));
}

qint64 TaskCalendarRail::blockMinutes(const CalendarBlock& block) {
    return std::max<qint64>(1, block.startTime.secsTo(block.endTime) / 60);
}

QString TaskCalendarRail::kindText(const CalendarBlock& block, bool isHeld, const QDateTime& now, const Calendar& calendar) {
    const bool focus = block.source == CalendarBlockSource::focus;
    if (isHeld) return focus ? u"Focus session, done"_s : u"Held, done"_s;
    if (focus) return u"Focus session"_s;
    return calendar.dayOf(block.startTime) == calendar.dayOf(now) ? u"Planned, today"_s : u"Planned"_s;
}

TaskCalendarRail::TaskCalendarRail(TaskTimeModel* model, const TaskItem& task, const QDateTime& now, bool folded, bool canFold,
                                   QWidget* parent)
    : Themed<QWidget>(parent), model_(model), task_(task), now_(now), folded_(folded), canFold_(canFold) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(10);
    if (model_) {
        connect(model_, &TaskTimeModel::blocksChanged, this, &TaskCalendarRail::rebuild);
        connect(model_, &TaskTimeModel::busyChanged, this, &TaskCalendarRail::rebuild);
        connect(model_, &TaskTimeModel::isBookingChanged, this, &TaskCalendarRail::rebuild);
    }
    rebuild();
}

qint64 TaskCalendarRail::estimate() const { return task_.estimatedMinutes.value_or(60); }

std::optional<QDateTime> TaskCalendarRail::freeStart() const {
    if (task_.status == TaskStatus::done || !model_) return std::nullopt;
    return TaskTime::firstFreeStart(estimate(), model_->busy(), now_, 7, Calendar::current());
}

TaskCalendarRail::Summary TaskCalendarRail::summary() const {
    const Calendar calendar = Calendar::current();
    const QList<CalendarBlock> blocks = model_ ? model_->blocks() : QList<CalendarBlock>{};
    const QList<CalendarBlock> ahead = upcoming(blocks, now_);
    const auto free = freeStart();
    if (!ahead.isEmpty()) {
        const CalendarBlock& first = ahead.first();
        return {dayClockText(first.startTime, now_, calendar) + u", "_s + minutesShortText(blockMinutes(first)),
                ahead.size() == 1 ? u"booked"_s : u"and "_s + QString::number(ahead.size() - 1) + u" more"_s, std::nullopt};
    }
    if (free) {
        return {dayClockText(*free, now_, calendar) + u" is free"_s, u"not booked yet"_s, u"Book "_s + minutesShortText(estimate())};
    }
    const QList<CalendarBlock> past = held(blocks, now_);
    if (!past.isEmpty()) return {dayClockText(past.first().startTime, now_, calendar) + u", done"_s, std::nullopt, std::nullopt};
    return {u"Nothing booked"_s, std::nullopt, std::nullopt};
}

std::optional<QString> TaskCalendarRail::note() const {
    const bool noBlocks = !model_ || model_->blocks().isEmpty();
    if (!noBlocks || freeStart()) return std::nullopt;
    return task_.status == TaskStatus::done ? u"No time on the calendar."_s : u"Nothing booked, and no free hour this week."_s;
}

void TaskCalendarRail::setTask(const TaskItem& task) {
    const bool otherTask = task.id != task_.id;
    task_ = task;
    if (otherTask) whenOpen_ = false;
    rebuild();
}
void TaskCalendarRail::setNow(const QDateTime& now) {
    now_ = now;
    rebuild();
}
void TaskCalendarRail::setFolded(bool folded) {
    folded_ = folded;
    rebuild();
}

void TaskCalendarRail::bookFreeStretch() {
    const auto free = freeStart();
    if (!free || !model_ || model_->isBooking()) return;
    model_->book(*free, estimate());
}

void TaskCalendarRail::rebuild() {
    build();
    showRows(column_);
}

void TaskCalendarRail::build() {
    clearRows(column_);
    bookTimeAnchor_ = nullptr;
    const bool booking = model_ && model_->isBooking();
    const bool done = task_.status == TaskStatus::done;
    const Summary line = summary();

    if (folded_) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        auto* button = new FoldedLine(line, this);
        connect(button, &QAbstractButton::clicked, this, [this] {
            if (canFold_) emit toggleFoldRequested();
        });
        row->addWidget(button, 1);
        if (line.bookLink) {
            auto* link = new InkLink(*line.bookLink, this);
            link->setEnabled(!booking);
            connect(link, &QAbstractButton::clicked, this, &TaskCalendarRail::bookFreeStretch);
            row->addWidget(link);
        }
        column_->addLayout(row);
        return;
    }

    auto* heading = new QHBoxLayout;
    heading->addWidget(new TaskSheetHeading(u"On the calendar"_s, std::nullopt, this));
    heading->addStretch(1);
    heading->addSpacing(8);
    if (!done) {
        auto* bookTime = new InkLink(u"Book time"_s, this);
        bookTime->setToolTip(u"Pick when to work on this task"_s);
        bookTime->setEnabled(!booking);
        bookTimeAnchor_ = bookTime;
        connect(bookTime, &QAbstractButton::clicked, this, [this, bookTime] { emit bookTimeRequested(bookTime); });
        heading->addWidget(bookTime);
    }
    if (canFold_) {
        auto* fold = new SymbolButton(u"chevron.up"_s, 12, ShellPalette::muted, FontWeight::semibold, this);
        fold->setToolTip(u"Fold to one line"_s);
        fold->setAccessibleName(u"Fold to one line"_s);
        connect(fold, &QAbstractButton::clicked, this, &TaskCalendarRail::toggleFoldRequested);
        heading->addWidget(fold);
    }
    column_->addLayout(heading);

    if (!done) {
        auto* when = new TaskWhenField(model_, task_.estimatedMinutes, this);
        when->setOpen(whenOpen_);
        connect(when, &TaskWhenField::isOpenChanged, this, [this](bool open) {
            whenOpen_ = open;
            rebuild();
        });
        column_->addWidget(when);
    }
    if (whenOpen_) return;

    const QList<CalendarBlock> blocks = model_ ? model_->blocks() : QList<CalendarBlock>{};
    const QList<CalendarBlock> ahead = upcoming(blocks, now_);
    for (const CalendarBlock& block : ahead) column_->addWidget(new BlockRow(block, false, now_, this));
    if (ahead.isEmpty()) {
        if (const auto free = freeStart()) {
            auto* card = new FreeStretchCard(dayClockText(*free, now_, Calendar::current()) + u" is free"_s,
                                             u"Book "_s + minutesShortText(estimate()) + u" for this task"_s, this);
            card->setEnabled(!booking);
            connect(card, &QAbstractButton::clicked, this, &TaskCalendarRail::bookFreeStretch);
            column_->addWidget(card);
        }
    }
    for (const CalendarBlock& block : held(blocks, now_)) column_->addWidget(new BlockRow(block, true, now_, this));
    if (const auto text = note()) {
        auto* label = new KitLabel(*text, ShellFont::callout, ShellPalette::ink.opacity(0.45), this);
        label->setTextFormat(Qt::PlainText);
        column_->addWidget(label);
    }
}

}  // namespace velmora
