#include "tasks/task_call_quote.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextBoundaryFinder>

#include <cmath>

#include "tasks/detail_block.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/shell_link.h"
#include "ui/typography.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace TaskCallTexts {

QString timeLabel(double seconds) {
    const qint64 total = std::max<qint64>(0, static_cast<qint64>(std::round(std::isfinite(seconds) ? seconds : 0)));
    const qint64 h = total / 3600, m = (total % 3600) / 60, s = total % 60;
    if (h > 0) return u"%1:%2:%3"_s.arg(h).arg(m, 2, 10, QChar(u'0')).arg(s, 2, 10, QChar(u'0'));
    return u"%1:%2"_s.arg(m).arg(s, 2, 10, QChar(u'0'));
}

QString sourceLabel(const TaskCallContext& call, const QLocale& locale) {
    QString title = call.displayTitle();
    // Characters as the user sees them: grapheme clusters, not code units.
    QList<qsizetype> starts;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, title);
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) starts.append(at);
    if (starts.size() >= 39) title = title.left(starts[36]) + u"…"_s;
    QStringList parts{title};
    if (call.startedAt) parts.append(locale.toString(call.startedAt->toLocalTime(), u"ddd d MMM"_s));
    if (call.at) parts.append(timeLabel(*call.at));
    return parts.join(u" · "_s);
}

QString footerText(const TaskCallContext& call) {
    QString text = call.displayTitle();
    if (!call.participants.isEmpty()) text += u" · "_s + QStringList(call.participants).join(u", "_s);
    return text;
}

QString linkText(const TaskCallContext& call) {
    return call.at ? u"Open the call at "_s + timeLabel(*call.at) : u"Open the call"_s;
}

}  // namespace TaskCallTexts

namespace {

// One transcript line: the speaker, the moment and the words, wrapping, the whole row clickable.
class QuoteLine : public QPushButton {
public:
    QuoteLine(const TaskCallContext::Line& line, QWidget* parent) : QPushButton(parent), line_(line) {
        setFlat(true);
        setCursor(Qt::PointingHandCursor);
        setToolTip(u"Play from here"_s);
        label_ = new QLabel(this);
        label_->setWordWrap(true);
        label_->setTextFormat(Qt::RichText);
        label_->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* box = new QHBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(label_);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        restyle();
    }
    void restyle() {
        label_->setFont(ShellFont::body.font());
        const QString speaker = line_.speaker && !line_.speaker->isEmpty() ? *line_.speaker : u"Someone"_s;
        label_->setText(u"<span style=\"color:%1; font-weight:600\">%2</span><span style=\"color:%3\">&nbsp;&nbsp;%4&nbsp;&nbsp;</span><span style=\"color:%5\">%6</span>"_s
                            .arg(ShellPalette::ink.resolve().name(QColor::HexArgb), speaker.toHtmlEscaped(),
                                 ShellPalette::ink.opacity(0.45).resolve().name(QColor::HexArgb), TaskCallTexts::timeLabel(line_.ts),
                                 ShellPalette::ink.opacity(0.8).resolve().name(QColor::HexArgb), line_.text.toHtmlEscaped()));
    }
    QSize sizeHint() const override { return label_->sizeHint(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return label_->heightForWidth(w); }
    void paintEvent(QPaintEvent*) override {}

private:
    TaskCallContext::Line line_;
    QLabel* label_;
};

// The soft card the quote sits on.
class QuoteCard : public Themed<QWidget> {
public:
    using Themed::Themed;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        fillRoundedRect(p, r, CornerRadii::all(11), ShellPalette::wash);
        strokeRoundedRectInside(p, r, CornerRadii::all(11), ShellPalette::line, 1);
    }
};

}  // namespace

TaskCallQuote::TaskCallQuote(TaskCallContext call, Open open, QWidget* parent)
    : Themed(parent), call_(std::move(call)), open_(std::move(open)) {
    auto* card = new QuoteCard;
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(10);
    for (const TaskCallContext::Line& line : call_.lines) {
        auto* button = new QuoteLine(line, card);
        const double ts = line.ts;
        connect(button, &QPushButton::clicked, this, [this, ts] {
            if (open_) open_(call_.recordingId, ts);
        });
        lines_.append(button);
        column->addWidget(button);
    }
    auto* divider = new QFrame(card);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    column->addWidget(divider);
    auto* footer = new QHBoxLayout;
    footer->setSpacing(8);
    footer_ = new QLabel(card);
    footer_->setFont(ShellFont::caption.font());
    footer_->setMinimumWidth(0);
    footer_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    footer->addWidget(footer_, 1);
    footer->addSpacing(8);
    link_ = new ShellLink(TaskCallTexts::linkText(call_), ShellFont::caption, card);
    connect(link_, &QAbstractButton::clicked, this, [this] {
        if (open_) open_(call_.recordingId, call_.at);
    });
    footer->addWidget(link_, 0);
    column->addLayout(footer);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new DetailBlock(u"From the call"_s, nullptr, card, this));
    paletteChanged();
}

void TaskCallQuote::paletteChanged() {
    QPalette p = footer_->palette();
    p.setColor(QPalette::WindowText, ShellPalette::muted.resolve());
    footer_->setPalette(p);
    // One line, cut off at its end when the card is narrow.
    footer_->setText(TaskCallTexts::footerText(call_));
    footer_->setToolTip(TaskCallTexts::footerText(call_));
    for (QAbstractButton* line : lines_) static_cast<QuoteLine*>(line)->restyle();
}

}  // namespace velmora
