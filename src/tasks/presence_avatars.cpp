#include "tasks/presence_avatars.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStringList>
#include <QToolTip>

#include "ui/avatar_image.h"
#include "ui/mini_avatar.h"
#include "ui/painting.h"
#include "ui/palette.h"

namespace velmora {
using namespace Qt::StringLiterals;

PresenceAvatars::PresenceAvatars(int max, QWidget* parent) : Themed(parent), max_(std::max(0, max)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setVisible(false);
}

void PresenceAvatars::setViewers(const QList<Viewer>& viewers) {
    if (viewers_ == viewers) return;
    viewers_ = viewers;
    setAccessibleName(accessibilityText());
    setVisible(!viewers_.isEmpty());
    updateGeometry();
    update();
}

QString PresenceAvatars::displayName(const Viewer& viewer) {
    return viewer.fullName && !viewer.fullName->isEmpty() ? *viewer.fullName : u"Teammate"_s;
}

int PresenceAvatars::drawnCount() const { return int(std::min<qsizetype>(viewers_.size(), max_)); }

QString PresenceAvatars::badgeText() const {
    const qsizetype rest = viewers_.size() - drawnCount();
    return rest > 0 ? u"+"_s + QString::number(rest) : QString();
}

QString PresenceAvatars::badgeToolTip() const {
    QStringList names;
    for (qsizetype i = drawnCount(); i < viewers_.size(); ++i) names << displayName(viewers_[i]);
    return names.join(u", "_s);
}

QString PresenceAvatars::accessibilityText() const {
    QStringList names;
    for (const Viewer& v : viewers_) names << displayName(v);
    return u"Also here: "_s + names.join(u", "_s);
}

QSize PresenceAvatars::sizeHint() const {
    const int items = drawnCount() + (badgeText().isEmpty() ? 0 : 1);
    if (items == 0) return QSize(0, 0);
    return QSize(int(items * avatarSize - (items - 1) * overlap), int(avatarSize));
}

QString PresenceAvatars::toolTipAt(double x) const {
    const int items = drawnCount() + (badgeText().isEmpty() ? 0 : 1);
    // Later items lie over earlier ones: the rightmost item under x wins.
    for (int i = items - 1; i >= 0; --i) {
        const double left = i * (avatarSize - overlap);
        if (x >= left && x < left + avatarSize)
            return i < drawnCount() ? displayName(viewers_[i]) + u" is looking at this"_s : badgeToolTip();
    }
    return {};
}

bool PresenceAvatars::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const QString tip = toolTipAt(help->pos().x());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return Themed::event(e);
}

void PresenceAvatars::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int drawn = drawnCount();
    for (int i = 0; i < drawn; ++i) {
        const QRectF box(i * (avatarSize - overlap), 0, avatarSize, avatarSize);
        const Viewer& v = viewers_[i];
        MiniAvatar::paint(p, box, displayName(v), AvatarSource::resolve(v.avatarUrl), false);
        strokeEllipseInside(p, box, ShellPalette::paper, 2);
    }
    if (const QString badge = badgeText(); !badge.isEmpty()) {
        const QRectF box(drawn * (avatarSize - overlap), 0, avatarSize, avatarSize);
        p.setPen(Qt::NoPen);
        p.setBrush(ShellPalette::wash.resolve());
        p.drawEllipse(box);
        p.setFont(TextStyle::inter(9, FontWeight::semibold).font());
        p.setPen(ShellPalette::muted.resolve());
        p.drawText(box, Qt::AlignCenter, badge);
        strokeEllipseInside(p, box, ShellPalette::paper, 2);
    }
}

}  // namespace velmora
