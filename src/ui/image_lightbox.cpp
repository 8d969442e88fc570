#include "ui/image_lightbox.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/modal_overlay.h"
#include "ui/painting.h"
#include "ui/palette.h"
#include "ui/remote_image_store.h"
#include "ui/shell_button.h"
#include "ui/spinner.h"
#include "ui/symbol_view.h"
#include "ui/tokens.h"
#include "ui/url_opener.h"

namespace velmora {
using namespace Qt::StringLiterals;

namespace {
constexpr int kSpacing = 10;
constexpr int kPadding = 16;
constexpr QSize kMinimum(560, 420);
constexpr QSize kIdeal(900, 700);
constexpr double kControlSymbol = 13;
constexpr double kControlHit = 24;
constexpr double kMinimumGap = 8;
}  // namespace

ImageLightboxSheet::ImageLightboxSheet(QList<LightboxImage> images, std::optional<QString> openId, QWidget* parent)
    : Themed<QWidget>(parent), images_(std::move(images)), openId_(std::move(openId)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kSpacing);
    column->addStretch(1);  // the image area is painted above the controls

    auto* row = new QHBoxLayout;
    row->setSpacing(kSpacing);
    const auto control = [this](const QString& symbol, const QString& tip) {
        auto* button = new SymbolButton(symbol, kControlSymbol, ShellPalette::ink, FontWeight::semibold, this);
        button->setHitSide(kControlHit);
        button->setToolTip(tip);
        button->setAccessibleName(tip);
        return button;
    };
    previous_ = control(u"chevron.left"_s, u"Previous image"_s);
    next_ = control(u"chevron.right"_s, u"Next image"_s);
    browser_ = control(u"arrow.up.forward.square"_s, u"Open in the browser"_s);
    name_ = new KitLabel(QString(), ShellFont::body, ShellPalette::ink, this);
    position_ = new KitLabel(QString(), ShellFont::caption, ShellPalette::muted, this);
    done_ = new ShellButton(u"Done"_s, QString(), {ShellButtonStyle::Kind::primary}, this);
    row->addWidget(previous_);
    row->addWidget(name_);
    row->addWidget(position_);
    row->addWidget(next_);
    row->addStretch(1);
    row->addSpacing(int(kMinimumGap));
    row->addWidget(browser_);
    row->addWidget(done_);
    column->addLayout(row);

    auto* spinner = new Spinner(this);
    spinner_ = spinner;
    connect(previous_, &QAbstractButton::clicked, this, &ImageLightboxSheet::previous);
    connect(next_, &QAbstractButton::clicked, this, &ImageLightboxSheet::next);
    connect(browser_, &QAbstractButton::clicked, this, &ImageLightboxSheet::openInBrowser);
    connect(done_, &QAbstractButton::clicked, this, &ImageLightboxSheet::doneRequested);
    connect(&RemoteImageStore::shared(), &RemoteImageStore::thumbnailReady, this, [this] { update(); });
    setFocusPolicy(Qt::StrongFocus);
    refresh();
    load();
}

QSize ImageLightboxSheet::sizeHint() const { return kIdeal; }
QSize ImageLightboxSheet::minimumSizeHint() const { return kMinimum; }

int ImageLightboxSheet::positionOf(const QList<LightboxImage>& images, const std::optional<QString>& openId) {
    if (!openId) return 0;
    for (int i = 0; i < images.size(); ++i)
        if (images[i].id == *openId) return i;
    return 0;
}

int ImageLightboxSheet::position() const { return positionOf(images_, openId_); }

std::optional<QString> ImageLightboxSheet::neighbour(const QList<LightboxImage>& images, int position, int step) {
    const int n = int(images.size());
    if (n == 0) return std::nullopt;
    return images[(position + n + step) % n].id;
}

QString ImageLightboxSheet::positionText() const {
    return QString::number(position() + 1) + u" / "_s + QString::number(images_.size());
}

void ImageLightboxSheet::setOpenId(const std::optional<QString>& id) {
    if (openId_ == id) return;
    openId_ = id;
    refresh();
    load();  // the previous picture stays until the new one arrives
}

void ImageLightboxSheet::previous() {
    if (const auto id = neighbour(images_, position(), -1)) emit openIdAssigned(id);
}

void ImageLightboxSheet::next() {
    if (const auto id = neighbour(images_, position(), +1)) emit openIdAssigned(id);
}

void ImageLightboxSheet::openInBrowser() {
    if (images_.isEmpty()) return;
    openUrlExternally(images_[position()].url);
}

void ImageLightboxSheet::refresh() {
    const bool any = !images_.isEmpty();
    const bool several = images_.size() >= 2;
    previous_->setVisible(several);
    next_->setVisible(several);
    position_->setVisible(several);
    name_->setVisible(any);
    browser_->setVisible(any);
    done_->setVisible(any);
    if (!any) return;
    name_->setText(images_[position()].name);
    position_->setText(positionText());
    update();
}

void ImageLightboxSheet::load() {
    if (images_.isEmpty()) return;
    const quint64 generation = ++loads_;
    const QUrl url = images_[position()].url;
    if (const auto cached = RemoteImageStore::shared().cached(url)) image_ = *cached;
    QPointer<ImageLightboxSheet> self(this);
    [](QPointer<ImageLightboxSheet> self, QUrl url, quint64 generation) -> QCoro::Task<void> {
        const std::optional<QImage> image = co_await RemoteImageStore::shared().image(url);
        if (!self || self->loads_ != generation) co_return;
        self->image_ = image.value_or(QImage());
        self->update();
    }(self, url, generation);
}

QRectF ImageLightboxSheet::imageArea() const {
    const double controls = done_->sizeHint().height();
    return QRectF(kPadding, kPadding, width() - 2 * kPadding, height() - 2 * kPadding - kSpacing - controls);
}

void ImageLightboxSheet::paintEvent(QPaintEvent*) {
    if (images_.isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = imageArea();
    const QUrl url = images_[position()].url;
    QImage shown = image_;
    if (shown.isNull())
        if (const auto cached = RemoteImageStore::shared().cached(url)) shown = *cached;
    spinner_->setVisible(shown.isNull());
    if (shown.isNull()) {
        spinner_->move(qRound(area.center().x() - spinner_->width() / 2.0), qRound(area.center().y() - spinner_->height() / 2.0));
        return;
    }
    const QSizeF fitted = QSizeF(shown.size()).scaled(area.size(), Qt::KeepAspectRatio);
    const QRectF target(area.center().x() - fitted.width() / 2, area.center().y() - fitted.height() / 2, fitted.width(),
                        fitted.height());
    const qreal dpr = devicePixelRatioF();
    QPixmap scaled = RemoteImageStore::shared().thumbnail(url, (fitted * dpr).toSize(), Qt::KeepAspectRatio);
    p.save();
    p.setClipPath(continuousRoundedRect(target, Radius::card));
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!scaled.isNull()) p.drawPixmap(target, scaled, QRectF(QPointF(0, 0), QSizeF(scaled.size())));
    else p.drawImage(target, shown);  // the moment before its scaled copy is ready
    p.restore();
}

void ImageLightboxSheet::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() == Qt::NoModifier && images_.size() >= 2) {
        if (event->key() == Qt::Key_Left) return previous();
        if (event->key() == Qt::Key_Right) return next();
    }
    QWidget::keyPressEvent(event);
}

ModalOverlay* presentImageLightbox(QWidget* host, const QList<LightboxImage>& images, const std::optional<QString>& openId,
                                   std::function<void(const std::optional<QString>&)> assignOpenId) {
    if (!openId || images.isEmpty()) return nullptr;
    auto* overlay = new ModalOverlay(host, OverlayStyle::sheet);
    auto* sheet = new ImageLightboxSheet(images, openId, overlay);
    overlay->setContent(sheet);
    QPointer<ModalOverlay> guard(overlay);
    const auto close = [guard, assignOpenId] {
        if (!guard || !guard->isPresented()) return;
        guard->setPresented(false);
        if (assignOpenId) assignOpenId(std::nullopt);
    };
    QObject::connect(overlay, &ModalOverlay::fadedOut, overlay, &QObject::deleteLater);
    QObject::connect(sheet, &ImageLightboxSheet::doneRequested, overlay, close);
    QObject::connect(overlay, &ModalOverlay::dismissRequested, overlay, close);
    QObject::connect(sheet, &ImageLightboxSheet::openIdAssigned, overlay, [sheet, assignOpenId](const std::optional<QString>& id) {
        if (assignOpenId) assignOpenId(id);
        sheet->setOpenId(id);
    });
    overlay->setPresented(true);
    sheet->setFocus(Qt::OtherFocusReason);
    return overlay;
}

}  // namespace velmora
