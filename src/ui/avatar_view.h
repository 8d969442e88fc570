#pragma once
// The one picture of a person across the app: their uploaded picture, an AI teammate's face,
// or a tinted disc with initials. People are circles, AI teammates rounded squares (corner
// 0.32 × size). The tint of a person is a stable pick from six colours by a hash of the id's
// bytes; AI teammates are violet. `AvatarView::paint` draws the same thing for list delegates.
#include <QWidget>

#include <optional>

#include "models/ai_face.h"
#include "models/profile.h"
#include "ui/avatar_image.h"
#include "ui/color.h"
#include "ui/themed.h"

namespace velmora {

class AiFaceStore;

// Everything an avatar draws, derived from a profile (recomputed whenever it is drawn).
struct AvatarContent {
    bool isAi = false;
    Color tint;
    QString initials;
    std::optional<QString> pictureAddress;
    AiFaceState faceState = AiFaceState::free;
    QString help;  // the hover text; empty for people

    static AvatarContent of(const std::optional<Profile>& profile, const AiFaceStore& faces, const QString& webBaseAddress);
};

class AvatarView : public Themed<QWidget> {
    Q_OBJECT
public:
    static constexpr double placeholderTintOpacity = 0.18;
    static constexpr double initialsScale = 0.4;

    AvatarView(const std::optional<Profile>& profile, double size, QWidget* parent = nullptr);

    void setProfile(const std::optional<Profile>& profile);
    const std::optional<Profile>& profile() const { return profile_; }
    double side() const { return size_; }
    AvatarContent content() const;

    // The six tints people get, in order.
    static const std::array<Color, 6>& tints();
    // Index into `tints()` for an id: FNV-1a of its 16 bytes, modulo 6.
    static int tintIndex(const QUuid& id);

    // Draws an avatar into a square.
    static void paint(QPainter& painter, const QRectF& box, const AvatarContent& content);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    std::optional<Profile> profile_;
    double size_;
    QUrl watchedUrl_;
};

// The avatar's shape: a circle, or a continuous rounded square for AI teammates.
QPainterPath avatarShape(const QRectF& box, bool isAi);
// The disc (or square) with initials that stands in for a picture.
void paintInitialsPlaceholder(QPainter& painter, const QRectF& box, bool isAi, const Color& fill, const Color& text,
                              const QString& initials, double textScale);

}  // namespace velmora
