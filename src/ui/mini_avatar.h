#pragma once
// A small self-contained avatar from a display name and an optional address, for lists where
// no profile is at hand; and the "AI" badge that follows an AI teammate's name.
#include <QWidget>

#include <optional>

#include "ui/avatar_image.h"
#include "ui/themed.h"
#include "ui/typography.h"

namespace velmora {

class MiniAvatar : public Themed<QWidget> {
    Q_OBJECT
public:
    static constexpr double aiFillOpacity = 0.14;
    static constexpr double initialsScale = 0.42;

    MiniAvatar(const QString& name, const std::optional<QString>& avatarUrl, double size, bool isAi, QWidget* parent = nullptr);

    // Initials from the name split at the space character only, empty pieces skipped: the
    // first letters of the first two pieces, upper-cased; "?" when there are none.
    static QString initialsFor(const QString& name);
    static void paint(QPainter& painter, const QRectF& box, const QString& name, const AvatarSource& source, bool isAi);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
    AvatarSource source_;
    double size_;
    bool isAi_;
};

class AiTag : public Themed<QWidget> {
    Q_OBJECT
public:
    static constexpr TextStyle font = TextStyle::inter(9, FontWeight::semibold).tracked(0.6);
    static constexpr double horizontalPadding = 3;
    static constexpr double verticalPadding = 1;
    static constexpr double radius = 4;
    static constexpr double fillOpacity = 0.12;

    explicit AiTag(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace velmora
