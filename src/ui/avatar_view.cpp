#include "ui/avatar_view.h"

#include <QCache>
#include <QHash>
#include <QPainter>
#include <QtMath>

#include "foundation/hashing.h"
#include "foundation/web_config.h"
#include "stores/ai_face_store.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/remote_image_store.h"
#include "ui/tokens.h"

namespace velmora {
using namespace Qt::StringLiterals;

QPainterPath avatarShape(const QRectF& box, bool isAi) {
    if (isAi) return continuousRoundedRect(box, Radius::aiFaceFraction * box.width());
    QPainterPath path;
    path.addEllipse(box);
    return path;
}

void paintInitialsPlaceholder(QPainter& painter, const QRectF& box, bool isAi, const Color& fill, const Color& text,
                              const QString& initials, double textScale) {
    painter.fillPath(avatarShape(box, isAi), fill.resolve());
    painter.setPen(text.resolve());
    drawTextInRect(painter, box, Qt::AlignCenter, TextStyle::inter(textScale * box.width(), FontWeight::semibold), initials);
}

const std::array<Color, 6>& AvatarView::tints() {
    static const std::array<Color, 6> colors{ShellPalette::blue,  ShellPalette::violet,  ShellPalette::orange,
                                             ShellPalette::coral, Color::systemTeal(), Color::systemIndigo()};
    return colors;
}

int AvatarView::tintIndex(const QUuid& id) { return int(fnv1a64(id.toRfc4122()) % 6); }

AvatarContent AvatarContent::of(const std::optional<Profile>& profile, const AiFaceStore& faces, const QString& webBaseAddress) {
    AvatarContent c;
    c.isAi = profile && profile->kind == MemberKind::ai;
    if (c.isAi) c.tint = ShellPalette::violet;
    else if (!profile) c.tint = ShellPalette::blue;
    else c.tint = AvatarView::tints()[size_t(AvatarView::tintIndex(profile->id))];
    c.initials = profile ? profile->initials() : u"?"_s;
    if (profile && profile->avatarUrl) {
        c.pictureAddress = profile->avatarUrl;
    } else if (c.isAi) {
        c.pictureAddress = AiAvatarPreset::defaultPresetForName(profile->displayName()).webFaceAddress(webBaseAddress);
    }
    c.faceState = c.isAi ? faces.state(profile->id) : AiFaceState::free;
    if (c.isAi) c.help = profile->displayName() + u", AI teammate"_s;
    return c;
}

AvatarView::AvatarView(const std::optional<Profile>& profile, double size, QWidget* parent)
    : Themed<QWidget>(parent), profile_(profile), size_(size) {
    setFixedSize(sizeHint());
    connect(&AiFaceStore::shared(), &AiFaceStore::statesChanged, this, [this] { update(); });
    repaintOnImageArrival(this, [this] { return watchedUrl_; });
    refresh();
}

void AvatarView::setProfile(const std::optional<Profile>& profile) {
    profile_ = profile;
    refresh();
}

AvatarContent AvatarView::content() const {
    return AvatarContent::of(profile_, AiFaceStore::shared(), WebConfig::current().webBaseAddress);
}

void AvatarView::refresh() {
    const AvatarContent c = content();
    const AvatarSource source = AvatarSource::resolve(c.pictureAddress);
    watchedUrl_ = source.url;
    setToolTip(c.help);
    setAccessibleName(profile_ ? profile_->displayName() : QString());
    update();
}

QSize AvatarView::sizeHint() const { return QSize(qCeil(size_), qCeil(size_)); }

namespace {

// What an address shows, remembered: lists ask again for every row on every frame.
const AvatarSource& resolvedSource(const std::optional<QString>& address) {
    static QHash<QString, AvatarSource> known;
    static const AvatarSource none;
    if (!address) return none;
    auto it = known.find(*address);
    if (it == known.end()) {
        if (known.size() > 4096) known.clear();
        it = known.insert(*address, AvatarSource::resolve(address));
    }
    return *it;
}

}  // namespace

void AvatarView::paint(QPainter& painter, const QRectF& box, const AvatarContent& content) {
    // Each avatar is drawn once per look, size and pixel ratio, and then copied: a long list
    // of avatars costs little more than one of plain discs.
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const AvatarSource& source = resolvedSource(content.pictureAddress);
    const QString key = u"%1|%2|%3|%4|%5|%6"_s.arg(content.pictureAddress.value_or(QString()), content.initials)
                            .arg(int(content.faceState))
                            .arg(content.tint.resolve().rgba(), 0, 16)
                            .arg(content.isAi)
                            .arg(box.width() * dpr);
    static QCache<QString, QPixmap> drawn(24 * 1024 * 1024);
    if (const QPixmap* hit = drawn.object(key)) {
        painter.drawPixmap(box.topLeft(), *hit);
        return;
    }
    QPixmap pixmap((box.size() * dpr).toSize());
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    bool final = true;
    {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF local(QPointF(0, 0), box.size());
        p.setClipPath(avatarShape(local, content.isAi));
        const bool picture = AvatarImage::paint(p, local, source, content.faceState, [&content](QPainter& q, const QRectF& r) {
            paintInitialsPlaceholder(q, r, content.isAi, content.tint.opacity(placeholderTintOpacity), content.tint,
                                     content.initials, initialsScale);
        });
        // A remote picture not here yet (on its way, or failed and to be asked for again) is
        // drawn afresh until it arrives.
        final = picture || source.kind != AvatarSource::Kind::remote;
    }
    painter.drawPixmap(box.topLeft(), pixmap);
    if (final) drawn.insert(key, new QPixmap(pixmap), int(pixmap.width() * pixmap.height() * 4));
}

void AvatarView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF((width() - size_) / 2, (height() - size_) / 2, size_, size_), content());
}

}  // namespace velmora
