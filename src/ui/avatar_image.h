#pragma once
// The picture behind an avatar address. A generated AI face address ("…/ai-faces/<key>-
// <mood>.png") draws the app's own artwork for that preset in the member's current mood, never
// a download; an inline "data:" address and anything that is not an http(s) address show the
// placeholder; any other address is fetched through the RemoteImageStore and drawn scaled to
// fill once it has arrived (the placeholder shows meanwhile and after a failure).
#include <QPixmap>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

#include "models/ai_face.h"
#include "ui/themed.h"

namespace velmora {

// What an address shows.
struct AvatarSource {
    enum class Kind { placeholder, face, remote };
    Kind kind = Kind::placeholder;
    std::optional<AiAvatarPreset> preset;
    QUrl url;

    static AvatarSource resolve(const std::optional<QString>& urlString);
    friend bool operator==(const AvatarSource&, const AvatarSource&) = default;
};

// One AI face: the artwork of a preset in a mood, read once per process and kept.
class AiFaceImage : public Themed<QWidget> {
    Q_OBJECT
public:
    using Placeholder = std::function<void(QPainter&, const QRectF&)>;

    AiFaceImage(const AiAvatarPreset& preset, AiFaceState state, Placeholder placeholder, QWidget* parent = nullptr);

    // The decoded artwork, from the cache or the application's resources; null when it is
    // missing or unreadable (nothing is cached then, so the next call asks again).
    static QPixmap artwork(const AiAvatarPreset& preset, AiFaceState state);
    // Where the artwork of a name lives among the resources.
    static QString resourcePath(const QString& assetName);
    // Draws the artwork scaled to fill `box`, or the placeholder.
    static void paint(QPainter& painter, const QRectF& box, const AiAvatarPreset& preset, AiFaceState state,
                      const Placeholder& placeholder);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AiAvatarPreset preset_;
    AiFaceState state_;
    Placeholder placeholder_;
};

class AvatarImage : public Themed<QWidget> {
    Q_OBJECT
public:
    using Placeholder = AiFaceImage::Placeholder;

    AvatarImage(const std::optional<QString>& urlString, AiFaceState faceState, Placeholder placeholder,
                QWidget* parent = nullptr);

    const AvatarSource& source() const { return source_; }

    // Draws what the address shows into `box` (scaled to fill; the caller clips). True when a
    // picture or face was drawn, false when the placeholder was.
    static bool paint(QPainter& painter, const QRectF& box, const AvatarSource& source, AiFaceState faceState,
                      const Placeholder& placeholder);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AvatarSource source_;
    AiFaceState faceState_;
    Placeholder placeholder_;
};

// Draws a pixmap scaled to fill `box`, aspect kept, centred, overflow cut.
void drawPixmapToFill(QPainter& painter, const QRectF& box, const QPixmap& pixmap);
// Repaints `view` whenever the shared image store has news about `url`.
void repaintOnImageArrival(QWidget* view, std::function<QUrl()> url);

}  // namespace velmora
