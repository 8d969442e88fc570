#include "ui/avatar_view.h"

#include <QPainter>
#include <QtMath>

#include "foundation/hashing.h"
#include "foundation/web_config.h"
#include "stores/ai_face_store.h"
#include "ui/painting.h"
#include "ui/palette.h"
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

void AvatarView::paint(QPainter& painter, const QRectF& box, const AvatarContent& content) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = avatarShape(box, content.isAi);
    painter.setClipPath(shape, Qt::IntersectClip);
    AvatarImage::paint(painter, box, AvatarSource::resolve(content.pictureAddress), content.faceState,
                       [&content](QPainter& p, const QRectF& r) {
                           paintInitialsPlaceholder(p, r, content.isAi, content.tint.opacity(placeholderTintOpacity), content.tint,
                                                    content.initials, initialsScale);
                       });
    painter.restore();
}

void AvatarView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF((width() - size_) / 2, (height() - size_) / 2, size_, size_), content());
}

}  // namespace velmora
