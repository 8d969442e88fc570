#include "tasks/status_board.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

#include "foundation/clock.h"
#include "tasks/dependency_marks_loader.h"
#include "tasks/dependency_marks_view.h"
#include "tasks/priority_dot.h"
#include "tasks/task_status_menu.h"
#include "ui/dotted_paper.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/project_kicker.h"
#include "ui/symbols.h"

namespace velmora {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

const BoardColumnStyle BoardColumnStyle::regular{};
const BoardCardStyle BoardCardStyle::regular{};

namespace {

// The look of each column's header and hint.
struct ColumnLook {
    Color title, count, hint;
    bool dark;
};

ColumnLook lookOf(TaskStatus status) {
    if (status == TaskStatus::done)
        return {ShellPalette::paperFixed, ShellPalette::paperFixed.opacity(0.6), ShellPalette::paperFixed.opacity(0.5), true};
    return {ShellPalette::ink, ShellPalette::muted, ShellPalette::inkFaint, false};
}

// A little painted row: the "calendar" symbol and the due day.
class DueLine : public QWidget {
public:
    DueLine(QString text, Color color, const TextStyle& font, std::optional<ColorScheme> scheme, QWidget* parent)
        : QWidget(parent), text_(std::move(text)), color_(color), font_(font), scheme_(scheme) {
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        const double side = Symbols::sideFor(font_.size);
        return {int(std::ceil(side + 4 + textAdvance(font_, text_))), int(std::ceil(font_.metrics().height()))};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor color = scheme_ ? color_.resolve(*scheme_) : color_.resolve();
        const double side = Symbols::sideFor(font_.size);
        Symbols::paint(p, QRectF(0, (height() - side) / 2, side, side), u"calendar"_s, color);
        p.setPen(color);
        drawTextInRect(p, QRectF(side + 4, 0, width() - side - 4, height()), Qt::AlignLeft | Qt::AlignVCenter, font_, text_);
    }

private:
    QString text_;
    Color color_;
    TextStyle font_;
    std::optional<ColorScheme> scheme_;
};

class HeaderDot : public QWidget {
public:
    HeaderDot(double side, QWidget* parent) : QWidget(parent) { setFixedSize(int(side), int(side)); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ShellPalette::orange.resolve());
        p.drawEllipse(QRectF(rect()));
    }
};

}  // namespace

// ---- LandingEffect

LandingEffect::LandingEffect(const BoardCardStyle& style, QObject* parent) : QGraphicsEffect(parent), style_(style) {}

void LandingEffect::setProgress(double progress) {
    progress_ = progress;
    update();
}

QTransform LandingEffect::transformAt(const QRectF& rect) const {
    const double away = 1 - progress_;
    const double scale = 1 - (1 - style_.landingScale) * away;
    const QPointF centre = rect.center();
    QTransform t;
    t.translate(centre.x(), centre.y() - style_.landingRise * away);
    t.rotate(style_.landingTilt * away);
    t.scale(scale, scale);
    t.translate(-centre.x(), -centre.y());
    return t;
}

QRectF LandingEffect::boundingRectFor(const QRectF& rect) const {
    // Room for the tilt and the rise above the card.
    const double slack = rect.width() * 0.06;
    return rect.adjusted(-slack, -style_.landingRise - slack, slack, slack);
}

void LandingEffect::draw(QPainter* painter) {
    if (progress_ >= 1) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setOpacity(std::clamp(progress_, 0.0, 1.0));
    painter->setTransform(transformAt(QRectF(offset, pixmap.deviceIndependentSize())), true);
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}

// ---- BoardCard

BoardCard::BoardCard(const TaskItem& task, bool isSelected, const DependencyMarks& marks,
                     std::optional<ProjectLabel> project, DoneArrivals& arrivals, QWidget* parent)
    : Themed(parent), task_(task), isSelected_(isSelected), project_(std::move(project)), arrivals_(arrivals), landing_(this, 1) {
    const BoardCardStyle& s = style_;
    const bool done = task_.status == TaskStatus::done;
    // A card built for a task that has just arrived starts unticked; its appear action lands it.
    const bool arriving = done && arrivals_.arrived().contains(task_.id);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(int(s.padding), int(s.padding), int(s.padding), int(s.padding));
    column->setSpacing(int(s.spacing));
    if (project_) {
        const QUuid projectId = project_->id;
        auto* kicker = new ProjectKicker(*project_, s.kickerSize, ProjectKicker::Voice::ink, false,
                                         [projectId] { openProject(projectId); }, this);
        if (done) kicker->setScheme(ColorScheme::light);
        column->addWidget(kicker, 0, Qt::AlignLeft);
    }
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(int(s.spacing));
    if (done) {
        tick_ = new TaskTickMark(!arriving, s.tickSize, this);
        tick_->setAccessibleName(QString());
        titleRow->addWidget(tick_, 0, Qt::AlignTop);
    }
    const Color titleColor = done ? ShellPalette::inkFixed.opacity(s.doneTitleOpacity) : ShellPalette::ink;
    title_ = new StruckTitle(task_.title, s.titleFont, titleColor, this);
    title_->setLineLimit(s.titleLines);
    if (done && !arriving) title_->showStruck(true);
    titleRow->addWidget(title_, 1, Qt::AlignTop);
    if (task_.priority != TaskPriority::medium) {
        dot_ = new PriorityDot(task_.priority, this);
        titleRow->addWidget(dot_, 0, Qt::AlignTop);
    }
    column->addLayout(titleRow);
    if (const auto due = dueText()) column->addWidget(new DueLine(*due, dueColor(), s.dateFont, done ? std::optional(ColorScheme::light) : std::nullopt, this));
    marksView_ = new DependencyMarksView(marks, this);
    if (done) marksView_->setScheme(ColorScheme::light);
    column->addWidget(marksView_, 0, Qt::AlignLeft);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(task_.title);
}

ColorScheme BoardCard::scheme() const {
    return task_.status == TaskStatus::done ? ColorScheme::light : Theme::currentScheme();
}

void BoardCard::setSelected(bool selected) {
    if (isSelected_ == selected) return;
    isSelected_ = selected;
    update();
}

void BoardCard::setMarks(const DependencyMarks& marks) { marksView_->setMarks(marks); }

std::optional<QString> BoardCard::dueText() const {
    if (!task_.deadline) return std::nullopt;
    return dueText(*task_.deadline);
}

QString BoardCard::dueText(const QDateTime& deadline, const QLocale& locale) {
    // Day and abbreviated month in the order the locale writes its short dates.
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    const bool dayFirst = shortFormat.indexOf(u'd') < shortFormat.indexOf(u'M');
    return locale.toString(deadline.toLocalTime().date(), dayFirst ? u"d MMM"_s : u"MMM d"_s);
}

Color BoardCard::dueColor() const { return task_.isOverdue() ? ShellPalette::coral : ShellPalette::muted; }

QMimeData* BoardCard::dragPayload(const QUuid& taskId) {
    auto* data = new QMimeData;
    data->setText(taskId.toString(QUuid::WithoutBraces).toUpper());
    return data;
}

void BoardCard::fillMenu(QMenu& menu) {
    const QUuid id = task_.id;
    QPointer<BoardCard> self(this);
    TaskStatusMenuItems{task_.status, [self, id](TaskStatus status) {
                            if (self) emit self->statusChosen(id, status);
                        }}
        .addTo(menu);
}

void BoardCard::paintEvent(QPaintEvent*) {
    const BoardCardStyle& s = style_;
    const ColorScheme cs = scheme();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QRectF body = QRectF(rect());
    const bool done = task_.status == TaskStatus::done;
    if (done) {
        body.adjust(0, 0, -s.doneShadowOffset, -s.doneShadowOffset);
        p.fillPath(continuousRoundedRect(body.translated(s.doneShadowOffset, s.doneShadowOffset), s.radius),
                   ShellPalette::orange.resolve(cs));
        p.fillPath(continuousRoundedRect(body, s.radius), ShellPalette::paperFixed.resolve(cs));
        strokeRoundedRectInside(p, body, CornerRadii::all(s.radius), ShellPalette::inkFixed, s.doneBorder);
    } else {
        body.adjust(0, 0, 0, -s.shadowDrop - s.shadowBlur);
        paintBlurredShadow(p, body, CornerRadii::all(s.radius),
                           BlurredShadow{Color::fixed(primitive::black).opacity(s.shadowOpacity), s.shadowBlur,
                                         QPointF(0, s.shadowDrop)});
        p.fillPath(continuousRoundedRect(body, s.radius), ShellPalette::surface.resolve(cs));
    }
    if (isSelected_) {
        const QColor ring = ShellPalette::accent.resolve(cs);
        QPainterPath path = continuousRoundedRect(body.adjusted(s.ringWidth / 2, s.ringWidth / 2, -s.ringWidth / 2, -s.ringWidth / 2), s.radius);
        p.strokePath(path, QPen(ring, s.ringWidth));
    }
}

void BoardCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (appeared_) return;
    appeared_ = true;
    appear();
}

void BoardCard::appear() {
    if (task_.status != TaskStatus::done) return;
    if (!arrivals_.consume(task_.id)) return;
    if (AnimationDriver::shared().reduceMotion()) {
        // In place at once: ticked and struck, the arrival used up.
        tick_->setDone(true);
        title_->setStruck(true);
        return;
    }
    landed_ = false;
    landing_.set(0);
    effect_ = new LandingEffect(style_, this);
    effect_->setProgress(0);
    setGraphicsEffect(effect_);
    landing_.setOnChange([this](double value) {
        if (effect_) effect_->setProgress(value);
    });
    land();
}

QCoro::Task<void> BoardCard::land() {
    QPointer<BoardCard> self(this);
    co_await Clock::system().sleepUnlessCancelled(style_.landingPause, CancellationToken());
    if (!self) co_return;
    landed_ = true;
    tick_->setDone(true);
    title_->setStruck(true, style_.strikeDelay);
    landing_.animateTo(1, Transition::spring(style_.springResponse, style_.springDamping), [self] {
        if (!self) return;
        self->setGraphicsEffect(nullptr);  // deletes the effect
        self->effect_ = nullptr;
    });
}

void BoardCard::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressAt_ = event->position().toPoint();
        dragging_ = false;
    }
    QWidget::mousePressEvent(event);
}

void BoardCard::mouseMoveEvent(QMouseEvent* event) {
    if (!pressAt_ || dragging_ || !(event->buttons() & Qt::LeftButton)) return;
    if ((event->position().toPoint() - *pressAt_).manhattanLength() < QApplication::startDragDistance()) return;
    dragging_ = true;
    pressAt_.reset();
    auto* drag = new QDrag(this);
    drag->setMimeData(dragPayload(task_.id));
    drag->setPixmap(grab());
    drag->setHotSpot(event->position().toPoint());
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

void BoardCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && pressAt_ && !dragging_) emit clicked(task_.id);
    pressAt_.reset();
    dragging_ = false;
    QWidget::mouseReleaseEvent(event);
}

void BoardCard::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    fillMenu(menu);
    menu.exec(event->globalPos());
}

// ---- BoardColumn

BoardColumn::BoardColumn(TaskStatus status, DoneArrivals& arrivals, QWidget* parent)
    : Themed(parent), status_(status), arrivals_(arrivals) {
    const BoardColumnStyle& s = style_;
    const ColumnLook look = lookOf(status_);
    setAcceptDrops(true);
    layout_ = new QVBoxLayout(this);
    const double top = s.padding + (status_ == TaskStatus::done ? s.doneExtraTop : 0);
    layout_->setContentsMargins(int(s.padding), int(top), int(s.padding), int(s.padding));
    layout_->setSpacing(int(s.spacing));
    auto* header = new QHBoxLayout;
    header->setContentsMargins(int(s.headerPadding), 0, int(s.headerPadding), 0);
    header->setSpacing(int(s.headerSpacing));
    if (status_ == TaskStatus::done) {
        dot_ = new HeaderDot(s.dotSide, this);
        header->addWidget(dot_, 0, Qt::AlignVCenter);
    }
    title_ = new KitLabel(taskStatusLabel(status_), s.titleFont, look.title, this);
    count_ = new KitLabel(u"0"_s, s.countFont, look.count, this);
    header->addWidget(title_, 0, Qt::AlignVCenter);
    header->addStretch(1);
    header->addWidget(count_, 0, Qt::AlignVCenter);
    layout_->addLayout(header);
    cardsLayout_ = new QVBoxLayout;
    cardsLayout_->setContentsMargins(0, 0, 0, 0);
    cardsLayout_->setSpacing(int(s.spacing));
    layout_->addLayout(cardsLayout_);
    hint_ = new KitLabel(u"Drop here"_s, s.hintFont, look.hint, this);
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setMinimumHeight(int(s.hintHeight));
    layout_->addWidget(hint_);
    layout_->addStretch(1);
}

void BoardColumn::paletteChanged() { update(); }

QString BoardColumn::title() const { return title_->text(); }
QString BoardColumn::countText() const { return count_->text(); }
bool BoardColumn::showsHint() const { return !hint_->isHidden(); }

QList<BoardCard*> BoardColumn::cards() const {
    QList<BoardCard*> out;
    for (const QUuid& id : order_) out.append(cards_.value(id));
    return out;
}

std::optional<ProjectLabel> BoardColumn::projectLabel(const TaskItem& task, const QHash<QUuid, QString>& nameByProject,
                                                      const QHash<QUuid, QString>& colorByProject) {
    const auto name = nameByProject.constFind(task.projectId);
    if (name == nameByProject.cend()) return std::nullopt;
    const QString trimmed = name->trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    const auto hex = colorByProject.constFind(task.projectId);
    return ProjectLabel{task.projectId, trimmed, hex == colorByProject.cend() ? std::nullopt : std::optional(*hex)};
}

BoardCard* BoardColumn::makeCard(const TaskItem& task, const Content& content) {
    auto* card = new BoardCard(task, content.selectedId == task.id, content.marks.value(task.id, DependencyMarks::none),
                               projectLabel(task, content.nameByProject, content.colorByProject), arrivals_, this);
    connect(card, &BoardCard::clicked, this, &BoardColumn::selected);
    connect(card, &BoardCard::statusChosen, this, &BoardColumn::moved);
    return card;
}

void BoardColumn::setContent(const Content& content) {
    QHash<QUuid, BoardCard*> kept;
    QList<QUuid> order;
    order.reserve(content.tasks.size());
    bool made = false;
    for (const TaskItem& task : content.tasks) {
        BoardCard* card = cards_.take(task.id);
        if (card && (card->task() != task ||
                     card->project() != projectLabel(task, content.nameByProject, content.colorByProject))) {
            card->deleteLater();
            card->hide();
            card = nullptr;
        }
        if (!card) {
            card = makeCard(task, content);
            made = true;
        } else {
            card->setSelected(content.selectedId == task.id);
            card->setMarks(content.marks.value(task.id, DependencyMarks::none));
        }
        kept.insert(task.id, card);
        order.append(task.id);
    }
    for (BoardCard* gone : std::as_const(cards_)) {
        gone->hide();
        gone->deleteLater();
    }
    cards_ = kept;
    if (made || order != order_) {
        // Kept cards that stay in the same relative order stay in the layout: only the new cards
        // go in at their places, so one moved card costs one insertion, not a rebuilt column.
        QList<QUuid> keptBefore, keptAfter;
        for (const QUuid& id : std::as_const(order_))
            if (kept.contains(id) && cardsLayout_->indexOf(kept.value(id)) >= 0) keptBefore.append(id);
        for (const QUuid& id : std::as_const(order))
            if (cardsLayout_->indexOf(kept.value(id)) >= 0) keptAfter.append(id);
        if (keptBefore == keptAfter) {
            for (qsizetype i = cardsLayout_->count() - 1; i >= 0; --i) {
                QWidget* w = cardsLayout_->itemAt(int(i))->widget();
                if (!w || !kept.contains(static_cast<BoardCard*>(w)->task().id) ||
                    kept.value(static_cast<BoardCard*>(w)->task().id) != w)
                    delete cardsLayout_->takeAt(int(i));
            }
            for (qsizetype i = 0; i < order.size(); ++i) {
                BoardCard* card = kept.value(order[i]);
                if (cardsLayout_->indexOf(card) < 0) cardsLayout_->insertWidget(int(i), card);
            }
        } else {
            while (cardsLayout_->count() > 0) delete cardsLayout_->takeAt(0);
            for (const QUuid& id : order) cardsLayout_->addWidget(kept.value(id));
        }
        order_ = std::move(order);
    }
    count_->setText(QString::number(order_.size()));
    hint_->setVisible(order_.isEmpty());
}

void BoardColumn::setMarks(const QHash<QUuid, DependencyMarks>& marks) {
    for (auto it = cards_.cbegin(); it != cards_.cend(); ++it) it.value()->setMarks(marks.value(it.key(), DependencyMarks::none));
}

void BoardColumn::setColumnWidth(double width) { setFixedWidth(int(std::round(width))); }

QStringList BoardColumn::textItems(const QMimeData& data) {
    if (!data.hasText()) return {};
    return {data.text()};
}

std::optional<QUuid> BoardColumn::droppedTaskId(const QStringList& items) {
    if (items.isEmpty()) return std::nullopt;
    const QUuid id = QUuid::fromString(items.first());
    if (id.isNull()) return std::nullopt;
    return id;
}

bool BoardColumn::drop(const QStringList& items) {
    const auto id = droppedTaskId(items);
    if (!id) return false;
    emit dropped(*id);
    return true;
}

void BoardColumn::setTargeted(bool targeted) {
    if (isTargeted_ == targeted) return;
    isTargeted_ = targeted;
    update();
}

void BoardColumn::dragEnterEvent(QDragEnterEvent* event) {
    if (!event->mimeData()->hasText()) return;
    event->acceptProposedAction();
    setTargeted(true);
}

void BoardColumn::dragLeaveEvent(QDragLeaveEvent*) { setTargeted(false); }

void BoardColumn::dropEvent(QDropEvent* event) {
    setTargeted(false);
    if (drop(textItems(*event->mimeData())))
        event->acceptProposedAction();
    else
        event->ignore();
}

void BoardColumn::paintEvent(QPaintEvent*) {
    const BoardColumnStyle& s = style_;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    if (status_ != TaskStatus::done) {
        const Color fill = isTargeted_ ? ShellPalette::accent.opacity(s.targetedOpacity) : ShellPalette::wash;
        p.fillPath(continuousRoundedRect(r, s.radius), fill.resolve());
        return;
    }
    const QPainterPath shape = topDiagonalCut(r, s.cut, s.radius);
    p.save();
    p.setClipPath(shape);
    p.fillRect(r, ShellPalette::inkFixed.resolve());
    DottedPaper::paint(p, r.size(), s.dotPitch, faintPaper.resolve());
    if (isTargeted_) p.fillRect(r, ShellPalette::orange.opacity(s.doneTargetedOpacity).resolve());
    p.restore();
    if (Theme::currentScheme() == ColorScheme::dark) {
        const double w = s.darkOutlineWidth;
        p.strokePath(topDiagonalCut(r.adjusted(w / 2, w / 2, -w / 2, -w / 2), s.cut, s.radius),
                     QPen(ShellPalette::paperFixed.opacity(0.18).resolve(), w));
    }
}

// ---- StatusBoard

StatusBoard::StatusBoard(QWidget* parent, std::shared_ptr<TaskDetailRepositoring> links) : Themed(parent) {
    loader_ = new DependencyMarksLoader([this](QHash<QUuid, DependencyMarks> marks) { setMarks(std::move(marks)); }, this,
                                        std::move(links));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->viewport()->setAutoFillBackground(false);
    row_ = new QWidget;
    row_->setAutoFillBackground(false);
    rowLayout_ = new QHBoxLayout(row_);
    rowLayout_->setContentsMargins(int(gap), int(gap), int(gap), int(gap));
    rowLayout_->setSpacing(int(gap));
    rowLayout_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll_->setWidget(row_);
    outer->addWidget(scroll_);
}

StatusBoard::~StatusBoard() = default;

double StatusBoard::columnWidth(double boardWidth, qsizetype groups) {
    const qsizetype n = std::max<qsizetype>(groups, 1);
    const double available = boardWidth - 2 * gap - gap * double(n - 1);
    if (!std::isfinite(available) || available <= 0) return minColumnWidth;
    return std::clamp(available / double(n), minColumnWidth, maxColumnWidth);
}

void StatusBoard::setGroups(const QList<TaskStatusGroup>& groups) {
    groups_ = groups;
    // Recorded before the columns are built, so a card made for a task that has just moved into
    // Done finds its arrival.
    QList<DoneArrivals::Column> columns;
    columns.reserve(groups_.size());
    for (const TaskStatusGroup& group : groups_) columns.append({group.status, group.tasks});
    arrivals_.note(columns);
    rebuild();
    QList<TaskItem> all;
    for (const TaskStatusGroup& group : groups_) all.append(group.tasks);
    loader_->setTasks(all);
}

void StatusBoard::setSelectedId(std::optional<QUuid> selectedId) {
    if (selectedId_ == selectedId) return;
    selectedId_ = selectedId;
    for (BoardColumn* column : std::as_const(columns_))
        for (BoardCard* card : column->cards()) card->setSelected(selectedId_ == card->task().id);
}

void StatusBoard::setProjects(const QHash<QUuid, QString>& nameByProject, const QHash<QUuid, QString>& colorByProject) {
    nameByProject_ = nameByProject;
    colorByProject_ = colorByProject;
    rebuild();
}

void StatusBoard::setMarks(QHash<QUuid, DependencyMarks> marks) {
    marks_ = std::move(marks);
    for (BoardColumn* column : std::as_const(columns_)) column->setMarks(marks_);
}

void StatusBoard::rebuild() {
    // Columns are identified by their status: a column whose status stays keeps its cards.
    QList<BoardColumn*> next;
    for (const TaskStatusGroup& group : std::as_const(groups_)) {
        BoardColumn* column = nullptr;
        for (qsizetype i = 0; i < columns_.size(); ++i)
            if (columns_[i]->status() == group.status) {
                column = columns_.takeAt(i);
                break;
            }
        if (!column) {
            column = new BoardColumn(group.status, arrivals_, row_);
            const TaskStatus status = group.status;
            connect(column, &BoardColumn::dropped, this, [this, status](const QUuid& id) {
                if (onSetStatus_) onSetStatus_(id, status);
            });
            connect(column, &BoardColumn::moved, this, [this](const QUuid& id, TaskStatus chosen) {
                if (onSetStatus_) onSetStatus_(id, chosen);
            });
            connect(column, &BoardColumn::selected, this, [this](const QUuid& id) {
                if (onSelect_) onSelect_(id);
            });
        }
        column->setContent({group.tasks, selectedId_, marks_, nameByProject_, colorByProject_});
        next.append(column);
    }
    for (BoardColumn* gone : std::as_const(columns_)) gone->deleteLater();
    bool sameColumns = rowLayout_->count() == next.size();
    for (qsizetype i = 0; sameColumns && i < next.size(); ++i) sameColumns = rowLayout_->itemAt(int(i))->widget() == next[i];
    columns_ = std::move(next);
    if (sameColumns) return;  // the row stays as it is laid out
    while (rowLayout_->count() > 0) delete rowLayout_->takeAt(0);
    for (BoardColumn* column : std::as_const(columns_)) rowLayout_->addWidget(column, 0, Qt::AlignTop);
    layoutColumns();
}

void StatusBoard::layoutColumns() {
    const double width = columnWidth(this->width(), groups_.size());
    const int height = std::max(0, scroll_->viewport()->height() - int(2 * gap));
    for (BoardColumn* column : std::as_const(columns_)) {
        column->setColumnWidth(width);
        column->setMinimumHeight(height);
    }
}

void StatusBoard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutColumns();
}

void StatusBoard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    loader_->setActive(true);
}

void StatusBoard::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    loader_->setActive(false);
}

// ---- TaskBoardView

TaskBoardView::TaskBoardView(TaskListViewModeling& viewModel, QWidget* parent,
                             std::shared_ptr<TaskDetailRepositoring> links)
    : QWidget(parent), viewModel_(&viewModel) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    board_ = new StatusBoard(this, std::move(links));
    layout->addWidget(board_);
    board_->setOnSelect([this](QUuid id) {
        if (viewModel_) viewModel_->select(id);
    });
    board_->setOnSetStatus([this](QUuid id, TaskStatus status) {
        if (!viewModel_) return;
        const std::optional<TaskItem> task = viewModel_->task(id);
        if (!task) return;
        viewModel_->setStatus(status, *task);
    });
    connect(&viewModel, &TaskListViewModeling::tasksChanged, this, &TaskBoardView::sync);
    connect(&viewModel, &TaskListViewModeling::selectionChanged, this, &TaskBoardView::sync);
    sync();
}

std::optional<QUuid> TaskBoardView::singleSelection(const QSet<QUuid>& selection) {
    if (selection.size() != 1) return std::nullopt;
    return *selection.cbegin();
}

void TaskBoardView::sync() {
    if (!viewModel_) return;
    board_->setGroups(viewModel_->columns());
    board_->setSelectedId(singleSelection(viewModel_->selection()));
}

}  // namespace velmora
