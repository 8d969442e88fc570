#include "ui/project_kicker.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QtMath>

#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/spinner.h"
#include "ui/symbols.h"
#include "ui/theme.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {
constexpr double kStatusSpacing = 5;
constexpr int kFailureLines = 2;
const TextStyle& statusFont() { return ShellFont::caption; }
}  // namespace

std::optional<Color> ProjectKicker::tintedLabelColor(const std::optional<QString>& hex, ColorScheme scheme) {
    if (!hex) return std::nullopt;
    const auto rgb = ProjectLabel::rgbComponents(*hex);
    if (!rgb) return std::nullopt;
    const double target = scheme == ColorScheme::dark ? 1 : 0;
    const auto toward = [target](double c) { return c + (target - c) * tintAmount; };
    QColor color;
    color.setRgbF(float(toward((*rgb)[0])), float(toward((*rgb)[1])), float(toward((*rgb)[2])));
    return Color::fromQColor(color);
}

ProjectKicker::ProjectKicker(const ProjectLabel& label, double size, Voice voice, bool showsArrow, std::function<void()> onOpen,
                             QWidget* parent)
    : Themed<QAbstractButton>(parent), label_(label), size_(size), voice_(voice), showsArrow_(showsArrow), onOpen_(std::move(onOpen)) {
    setText(label_.name);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (onOpen_) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setToolTip(u"Open "_s + label_.name);
        setAccessibleName(u"Project: "_s + label_.name + u". Opens the project"_s);
        connect(this, &QAbstractButton::clicked, this, [this] { onOpen_(); });
    } else {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAccessibleName(u"Project: "_s + label_.name);
    }
}

void ProjectKicker::setScheme(std::optional<ColorScheme> scheme) {
    scheme_ = scheme;
    update();
}

ColorScheme ProjectKicker::scheme() const { return scheme_.value_or(Theme::currentScheme()); }

Color ProjectKicker::nameColor() const {
    if (voice_ == Voice::ink) return ShellPalette::muted;
    return tintedLabelColor(label_.hex, scheme()).value_or(ShellPalette::muted);
}

Color ProjectKicker::swatchColor() const {
    if (label_.hex)
        if (const auto color = Color::fromHex(*label_.hex)) return *color;
    return ShellPalette::inkFaint;
}

QSize ProjectKicker::sizeHint() const {
    const TextStyle font = TextStyle::inter(size_, FontWeight::semibold);
    double w = swatchSide + spacingScale * size_ + textAdvance(font, label_.name);
    if (showsArrow_) w += spacingScale * size_ + Symbols::sideFor(arrowScale * size_);
    const double h = std::max(QFontMetricsF(font.font()).height(), swatchSide);
    return QSize(qCeil(w), qCeil(h));
}

void ProjectKicker::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const TextStyle font = TextStyle::inter(size_, FontWeight::semibold);
    const double gap = spacingScale * size_;
    const double midY = height() / 2.0;
    p.setPen(Qt::NoPen);
    p.setBrush(swatchColor().resolve(scheme()));
    p.drawPath(continuousRoundedRect(QRectF(0, midY - swatchSide / 2, swatchSide, swatchSide), swatchRadius));
    const QColor tone = nameColor().resolve(scheme());
    double x = swatchSide + gap;
    const double arrow = showsArrow_ ? Symbols::sideFor(arrowScale * size_) : 0;
    const double nameRight = width() - (showsArrow_ ? arrow + gap : 0);
    p.setPen(tone);
    drawTextInRect(p, QRectF(x, 0, nameRight - x, height()), Qt::AlignLeft | Qt::AlignVCenter, font, label_.name);
    if (showsArrow_) {
        const double nameWidth = std::min(textAdvance(font, label_.name), nameRight - x);
        const double ax = x + nameWidth + gap;
        Symbols::paint(p, QRectF(ax, midY - arrow / 2, arrow, arrow), u"arrow.up.forward"_s, tone, FontWeight::semibold);
    }
}

// ---- SaveStatusView

SaveStatusView::SaveStatusView(const Autosave::State& state, QWidget* parent)
    : Themed<QWidget>(parent), spinner_(new Spinner(this, SpinnerStyle::mini)) {
    spinner_->setColor(ShellPalette::muted);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setState(state);
}

void SaveStatusView::setState(const Autosave::State& state) {
    state_ = state;
    spinner_->setVisible(state_.kind == Autosave::State::Kind::saving);
    setAccessibleName(shownText());
    updateGeometry();
    update();
}

QString SaveStatusView::shownText() const {
    switch (state_.kind) {
    case Autosave::State::Kind::idle: return {};
    case Autosave::State::Kind::saving: return u"Saving\u2026"_s;
    case Autosave::State::Kind::saved: return u"Saved"_s;
    case Autosave::State::Kind::failed: return state_.message;
    }
    return {};
}

QSize SaveStatusView::sizeHint() const {
    if (state_.kind == Autosave::State::Kind::idle) return QSize(0, 0);
    const QFontMetricsF metrics(statusFont().font());
    const double lead = state_.kind == Autosave::State::Kind::saving ? spinner_->width() : Symbols::sideFor(statusFont().size);
    const double lines = state_.kind == Autosave::State::Kind::failed ? kFailureLines : 1;
    return QSize(qCeil(lead + kStatusSpacing + textAdvance(statusFont(), shownText())), qCeil(metrics.lineSpacing() * lines));
}

void SaveStatusView::paintEvent(QPaintEvent*) {
    if (state_.kind == Autosave::State::Kind::idle) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF metrics(statusFont().font());
    const double lineH = metrics.lineSpacing();
    double x = 0;
    if (state_.kind == Autosave::State::Kind::saving) {
        spinner_->move(0, qRound((lineH - spinner_->height()) / 2));
        x = spinner_->width() + kStatusSpacing;
        p.setPen(ShellPalette::muted.resolve());
        drawTextInRect(p, QRectF(x, 0, width() - x, lineH), Qt::AlignLeft | Qt::AlignVCenter, statusFont(), shownText());
        return;
    }
    const bool failed = state_.kind == Autosave::State::Kind::failed;
    const QColor tone = (failed ? ShellPalette::danger : ShellPalette::success).resolve();
    const double side = Symbols::sideFor(statusFont().size);
    Symbols::paint(p, QRectF(0, (lineH - side) / 2, side, side), failed ? u"exclamationmark.triangle"_s : u"checkmark"_s, tone);
    x = side + kStatusSpacing;
    p.setPen(tone);
    if (!failed) {
        drawTextInRect(p, QRectF(x, 0, width() - x, lineH), Qt::AlignLeft | Qt::AlignVCenter, statusFont(), shownText());
        return;
    }
    // At most two lines, the second cut with an ellipsis.
    QTextLayout layout(shownText(), statusFont().font());
    layout.beginLayout();
    double y = 0;
    QList<QTextLine> lines;
    for (int i = 0; i < kFailureLines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width() - x);
        line.setPosition(QPointF(x, y));
        y += line.height();
        lines << line;
    }
    const bool more = layout.createLine().isValid();
    layout.endLayout();
    p.setFont(statusFont().font());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QTextLine& line = lines[i];
        if (i == lines.size() - 1 && more) {
            const QString rest = shownText().mid(line.textStart());
            p.drawText(QPointF(x, line.y() + line.ascent()), metrics.elidedText(rest, Qt::ElideRight, width() - x));
        } else {
            line.draw(&p, QPointF(0, 0));
        }
    }
}

}  // namespace velmora
