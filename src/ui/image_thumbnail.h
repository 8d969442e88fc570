#pragma once
// Thumbnails of remote images, drawn from the shared RemoteImageStore.
// `SmallRemoteThumbnail`: a square tile for file rows; the wash placeholder until the image
// arrives, and after a failure (when it also calls `failed`).
// `ImageThumbnail`: a wide image button with a height cap for image lists. A tall image
// (height / width above 1.2) fills the width and shows its top, cut at the cap; any other is
// fitted. While loading a 72-point placeholder with a small spinner shows; after a failure it
// shows nothing and takes no space. A cached image shows in the first frame.
#include <QAbstractButton>
#include <QUrl>
#include <QWidget>

#include "ui/interaction_state.h"
#include "ui/themed.h"

namespace velmora {

class Spinner;

class SmallRemoteThumbnail : public Themed<QWidget> {
    Q_OBJECT
public:
    static constexpr double radius = 5;

    SmallRemoteThumbnail(const QUrl& url, double side, QWidget* parent = nullptr);

    const QUrl& url() const { return url_; }
    bool hasImage() const { return hasImage_; }
    QSize sizeHint() const override;

signals:
    void failed();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QUrl url_;
    double side_;
    bool hasImage_ = false;
};

class ImageThumbnail : public Themed<QAbstractButton> {
    Q_OBJECT
public:
    static constexpr double radius = 11;
    static constexpr double tallRatio = 1.2;
    static constexpr double loadingHeight = 72;
    static constexpr double idealWidth = 320;

    enum class Phase { empty, loading, shown };

    ImageThumbnail(const QUrl& url, const QString& name, double cap, QWidget* parent = nullptr);

    Phase phase() const { return phase_; }
    // Whether an image of this size uses the tall rule.
    static bool isTall(const QSize& size) { return size.width() > 0 && double(size.height()) / size.width() > tallRatio; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void failed();
    void openRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void load();
    void setPhase(Phase phase);

    QUrl url_;
    QString name_;
    double cap_;
    Phase phase_ = Phase::empty;
    QSize imageSize_;
    Spinner* spinner_;
};

}  // namespace velmora
