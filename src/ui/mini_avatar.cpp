#include "ui/mini_avatar.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QtMath>

#include "ui/avatar_view.h"
#include "ui/painting.h"
#include "ui/palette.h"

namespace velmora {
using namespace Qt::StringLiterals;

MiniAvatar::MiniAvatar(const QString& name, const std::optional<QString>& avatarUrl, double size, bool isAi, QWidget* parent)
    : Themed<QWidget>(parent), name_(name), source_(AvatarSource::resolve(avatarUrl)), size_(size), isAi_(isAi) {
    setFixedSize(sizeHint());
    setToolTip(isAi ? name + u", AI teammate"_s : QString());
    setAccessibleName(name);
    if (source_.kind == AvatarSource::Kind::remote) repaintOnImageArrival(this, [this] { return source_.url; });
}

QString MiniAvatar::initialsFor(const QString& name) {
    const QStringList pieces = name.split(u' ', Qt::SkipEmptyParts);
    if (pieces.isEmpty()) return u"?"_s;
    QString letters;
    for (qsizetype i = 0; i < std::min<qsizetype>(2, pieces.size()); ++i) {
        QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, pieces[i]);
        const qsizetype end = finder.toNextBoundary();
        letters += pieces[i].left(end > 0 ? end : 1);
    }
    return letters.toUpper();
}

void MiniAvatar::paint(QPainter& painter, const QRectF& box, const QString& name, const AvatarSource& source, bool isAi) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(avatarShape(box, isAi), Qt::IntersectClip);
    const Color fill = isAi ? ShellPalette::violet.opacity(aiFillOpacity) : ShellPalette::wash;
    const Color text = isAi ? ShellPalette::violet : ShellPalette::muted;
    const QString initials = initialsFor(name);
    AvatarImage::paint(painter, box, source, AiFaceState::free, [&](QPainter& p, const QRectF& r) {
        paintInitialsPlaceholder(p, r, isAi, fill, text, initials, initialsScale);
    });
    painter.restore();
}

QSize MiniAvatar::sizeHint() const { return QSize(qCeil(size_), qCeil(size_)); }

void MiniAvatar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(0, 0, size_, size_), name_, source_, isAi_);
}

AiTag::AiTag(QWidget* parent) : Themed<QWidget>(parent) {
    setToolTip(u"An AI teammate, not a person"_s);
    setAccessibleName(u"An AI teammate, not a person"_s);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize AiTag::sizeHint() const {
    const QFontMetricsF metrics(font.font());
    return QSize(qCeil(textAdvance(font, u"AI"_s) + 2 * horizontalPadding), qCeil(metrics.height() + 2 * verticalPadding));
}

void AiTag::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    fillRoundedRect(p, QRectF(rect()), CornerRadii::all(radius), ShellPalette::violet.opacity(fillOpacity));
    p.setPen(ShellPalette::violet.resolve());
    drawTextInRect(p, QRectF(rect()), Qt::AlignCenter, font, u"AI"_s);
}

}  // namespace velmora
