#pragma once
// Who else looks at the task right now: up to `max` small overlapping avatars, then a badge
// counting the rest. Draws nothing (and takes no space) without viewers.
#include <QList>
#include <QWidget>

#include "sync/presence_tracker.h"
#include "ui/themed.h"

namespace velmora {

class PresenceAvatars : public Themed<QWidget> {
    Q_OBJECT
public:
    static constexpr double avatarSize = 22;
    static constexpr double overlap = 6;

    explicit PresenceAvatars(int max = 3, QWidget* parent = nullptr);

    void setViewers(const QList<Viewer>& viewers);
    const QList<Viewer>& viewers() const { return viewers_; }

    // "Teammate" for a viewer without a name.
    static QString displayName(const Viewer& viewer);
    // "+2" when two do not fit; empty when all do.
    QString badgeText() const;
    QString badgeToolTip() const;
    // "Also here: Ana, Ben"
    QString accessibilityText() const;
    // The tooltip over the avatar or badge at `x`.
    QString toolTipAt(double x) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    int drawnCount() const;

    int max_;
    QList<Viewer> viewers_;
};

}  // namespace velmora
