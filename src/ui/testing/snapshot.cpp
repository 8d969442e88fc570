#include "ui/testing/snapshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QWidget>

#include "ui/theme.h"

namespace velmora {

QImage renderSnapshot(QWidget& widget, const SnapshotOptions& options) {
    ScopedAppearance appearance(options.scheme);
    QCoreApplication::processEvents();
    widget.setAttribute(Qt::WA_DontShowOnScreen);
    if (!widget.isVisible()) widget.show();
    if (widget.layout()) widget.layout()->activate();
    const QSize size = options.size.isValid() ? options.size : widget.sizeHint().expandedTo(widget.minimumSizeHint());
    widget.resize(size);
    if (widget.layout()) widget.layout()->activate();
    QCoreApplication::processEvents();
    QImage image(size * options.scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(options.scale);
    image.fill(Qt::transparent);
    const QWidget::RenderFlags flags =
        options.background ? QWidget::DrawWindowBackground | QWidget::DrawChildren : QWidget::RenderFlags(QWidget::DrawChildren);
    widget.render(&image, QPoint(), QRegion(), flags);
    return image;
}

QString saveSnapshot(const QImage& image, const QString& name) {
    const QString dir = qEnvironmentVariable("VELMORA_SNAPSHOT_DIR");
    if (dir.isEmpty()) return {};
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    return image.save(path) ? path : QString();
}

bool ImageDiff::matches(double fraction) const {
    return sameSize && total > 0 && double(differing) / double(total) <= fraction;
}

ImageDiff compareImages(const QImage& actual, const QImage& expected, int tolerance) {
    ImageDiff diff;
    diff.sameSize = actual.size() == expected.size();
    if (!diff.sameSize) return diff;
    const QImage a = actual.convertToFormat(QImage::Format_ARGB32);
    const QImage b = expected.convertToFormat(QImage::Format_ARGB32);
    diff.total = qint64(a.width()) * a.height();
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int delta = std::max({std::abs(qRed(ra[x]) - qRed(rb[x])), std::abs(qGreen(ra[x]) - qGreen(rb[x])),
                                        std::abs(qBlue(ra[x]) - qBlue(rb[x])), std::abs(qAlpha(ra[x]) - qAlpha(rb[x]))});
            diff.largestDelta = std::max(diff.largestDelta, delta);
            if (delta > tolerance) ++diff.differing;
        }
    }
    return diff;
}

bool matchesGolden(const QImage& actual, const QString& goldenPath, int tolerance, double fraction) {
    if (qEnvironmentVariableIsSet("VELMORA_UPDATE_GOLDENS") || !QFileInfo::exists(goldenPath)) {
        QDir().mkpath(QFileInfo(goldenPath).absolutePath());
        const bool written = actual.save(goldenPath);
        return written && qEnvironmentVariableIsSet("VELMORA_UPDATE_GOLDENS");
    }
    QImage golden(goldenPath);
    golden.setDevicePixelRatio(actual.devicePixelRatio());
    return compareImages(actual, golden, tolerance).matches(fraction);
}

}  // namespace velmora
