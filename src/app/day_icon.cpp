#include "app/day_icon.h"

#include "ui/brand_artwork.h"
#include "foundation/logging.h"
#include "platform/system_events.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>

namespace velmora {

namespace {
VELMORA_LOGGING_CATEGORY(lcIcon, "icon")

const QColor kInk(24, 24, 27);
const QColor kPaper(250, 250, 247);

QColor inkAt(double opacity) {
    QColor c = kInk;
    c.setAlphaF(float(opacity));
    return c;
}

// A soft shadow under a shape: the shape repeated, growing, with the opacity spread over the layers.
void fillWithShadow(QPainter& painter, const QPainterPath& shape, double dy, double blur, const QColor& shadow) {
    constexpr int layers = 12;
    painter.save();
    painter.setPen(Qt::NoPen);
    for (int i = layers; i >= 1; --i) {
        const double grow = blur * i / layers;
        QColor c = shadow;
        c.setAlphaF(float(shadow.alphaF() / layers * 1.6));
        painter.setBrush(c);
        const QRectF r = shape.boundingRect().adjusted(-grow / 2, -grow / 2 + dy, grow / 2, grow / 2 + dy);
        painter.drawRoundedRect(r, 185 + grow / 2, 185 + grow / 2);
    }
    painter.restore();
}

QCoro::Task<void> waitForMidnight(QPointer<DayIcon> icon, Clock& clock, std::chrono::milliseconds wait, CancellationToken token) {
    const bool slept = co_await clock.sleepUnlessCancelled(wait, token);
    if (slept && icon) icon->refresh();
}
}  // namespace

DayIcon::DayIcon(Clock& clock, IconSetter setter, QTimeZone zone, QObject* parent)
    : QObject(parent), clock_(clock), setter_(std::move(setter)), zone_(std::move(zone)) {
    if (!setter_) setter_ = [](const QIcon& icon) { QApplication::setWindowIcon(icon); };
}

DayIcon::~DayIcon() { midnight_.cancel(); }

DayIcon& DayIcon::shared() {
    static DayIcon* instance = new DayIcon(Clock::system(), {}, QTimeZone::systemTimeZone(), QCoreApplication::instance());
    return *instance;
}

void DayIcon::install(SystemEvents* events) {
    refresh();
    QTimer::singleShot(0, this, &DayIcon::refresh);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive) refresh();
        });
    connect(events ? events : &SystemEvents::shared(), &SystemEvents::didWake, this, &DayIcon::refresh);
}

void DayIcon::refresh() {
    apply(clock_.now());
    scheduleMidnight();
}

void DayIcon::scheduleMidnight() {
    midnight_.cancel();
    midnight_ = CancellationToken();
    const QDateTime now = clock_.now().toTimeZone(zone_);
    const QDateTime next = QDateTime(now.date().addDays(1), QTime(0, 0), zone_);
    // A little past midnight, so the new day is certain when the timer fires.
    const auto wait = std::chrono::milliseconds(std::max<qint64>(1, now.msecsTo(next) + 1000));
    waitForMidnight(QPointer<DayIcon>(this), clock_, wait, midnight_);
}

void DayIcon::apply(const QDateTime& date) {
    const int day = date.toTimeZone(zone_).date().day();
    if (!cachedDay_ || *cachedDay_ != day) {
        QIcon icon;
        for (int size : {1024, 256, 64, 32}) {
            const QImage image = render(day, size);
            if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
        }
        ++renderCount_;
        cachedDay_ = day;
        cachedIcon_ = icon;
    }
    setter_(cachedIcon_);
    qCInfo(lcIcon, "the icon now says %d", day);
    emit applied(day);
}

QImage DayIcon::render(int day, int pixelSize) {
    if (pixelSize <= 0) return {};
    QImage image(pixelSize, pixelSize, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return {};
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(pixelSize / 1024.0, pixelSize / 1024.0);
    drawTile(day, painter);
    return image;
}

void DayIcon::drawTile(int day, QPainter& painter) {
    QPainterPath tile;
    tile.addRoundedRect(QRectF(100, 100, 824, 824), 185, 185);
    fillWithShadow(painter, tile, 12, 32, inkAt(0.18));
    fillWithShadow(painter, tile, 2, 6, inkAt(0.12));
    painter.fillPath(tile, kPaper);

    painter.save();
    painter.setPen(QPen(inkAt(0.07), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(101, 101, 822, 822), 184, 184);
    painter.restore();

    painter.save();
    painter.translate(512, 512);
    painter.scale(13.547, 13.547);
    painter.translate(-22.418, -26.345);
    painter.translate(24, 24);
    painter.rotate(-11);
    painter.translate(-24, -24);
    drawDayPageMark(day, painter);
    painter.restore();
}

}  // namespace velmora
