#pragma once
// The screenshot harness: any widget to an image offscreen at a size, a pixel ratio and an
// appearance; saving it into $VELMORA_SNAPSHOT_DIR for a person to look at; and a tolerant
// comparison for the few goldens of fully drawn artwork.
//
//   const QImage light = renderSnapshot(button, {.size = {120, 40}, .scale = 2});
//   saveSnapshot(light, u"shell-button-light"_s);
//   EXPECT_TRUE(compareImages(light, golden, 8).matches(0.002));
#include <QImage>
#include <QSize>
#include <QString>

#include "platform/theme_service.h"

class QWidget;

namespace velmora {

struct SnapshotOptions {
    QSize size;  // invalid: the widget's size hint
    qreal scale = 1;
    ColorScheme scheme = ColorScheme::light;
    bool background = true;  // the window's background under the widget; false leaves it transparent
};

// Lays the widget out at the size and draws it in the appearance (restored afterwards).
QImage renderSnapshot(QWidget& widget, const SnapshotOptions& options = {});
// Writes the image as <dir>/<name>.png when VELMORA_SNAPSHOT_DIR is set; the path, or empty.
QString saveSnapshot(const QImage& image, const QString& name);

struct ImageDiff {
    bool sameSize = false;
    qint64 differing = 0;  // pixels with a channel apart by more than the tolerance
    qint64 total = 0;
    int largestDelta = 0;

    // At most `fraction` of the pixels differ (beyond the tolerance the comparison used).
    bool matches(double fraction) const;
};
// Compares two images channel by channel; pixels within `tolerance` count as equal.
ImageDiff compareImages(const QImage& actual, const QImage& expected, int tolerance = 8);

// Compares with a golden PNG; with VELMORA_UPDATE_GOLDENS set it writes the golden instead.
// A missing golden is written too and reported as a mismatch, so it is noticed once.
bool matchesGolden(const QImage& actual, const QString& goldenPath, int tolerance = 12, double fraction = 0.003);

}  // namespace velmora
