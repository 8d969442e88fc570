#pragma once
// The decorative scene behind the sign-in card: paper with a dot grid and a faint week grid,
// seven calendar block cards and two chips that rock and bob, three pulsing "+" marks and a coral
// now line gliding up and down. It shows no data, lets every pointer event through and stands
// still (in its drifted state) when reduce motion is on.
#include "foundation/clock.h"
#include "ui/animation.h"

#include <QPixmap>
#include <QPointF>
#include <QWidget>
#include <array>
#include <optional>
#include <vector>

namespace velmora {

class AuthBackdrop : public QWidget {
    Q_OBJECT
public:
    enum class Accent { cobalt, violet, amber, coral };
    enum class Plane { far, mid, near };
    enum class BlockSkin { ink, paper };

    struct BlockSpec {
        int id;
        const char* title;
        const char* time;
        Accent accent;
        Plane plane;
        BlockSkin skin;
        double width;
        bool tall;
        bool done;
        double x, y;
        double travel;
        double duration;
        double delay;
        double tiltFrom, tiltTo;
    };
    struct ChipSpec {
        int id;
        const char* text;
        BlockSkin skin;
        double x, y;
        double travel;
        double duration;
        double delay;
    };
    struct MarkSpec {
        int id;
        Accent accent;
        double x, y;
        double duration;
        double delay;
    };
    struct PlaneLook {
        double scale;
        double opacity;
        double blurRadius;
    };

    static const std::array<BlockSpec, 7>& blocks();
    static const std::array<ChipSpec, 2>& chips();
    static const std::array<MarkSpec, 3>& marks();
    static PlaneLook look(Plane plane);
    static QColor accentColor(Accent accent);

    // The monotonic time of the clock drives the motion; reduce motion follows the theme service
    // unless set here.
    explicit AuthBackdrop(QWidget* parent = nullptr, Clock& clock = Clock::system());
    ~AuthBackdrop() override;

    bool adrift() const { return adrift_; }
    bool reduceMotion() const;
    void setReduceMotion(bool reduce);

    // How far an element is between rest (0) and drifted (1), `elapsed` seconds after the
    // backdrop came on screen: eased, repeated with autoreverse after its delay; 1 with reduce motion.
    static double drift(double elapsed, double duration, double delay, bool reduceMotion);

    // Where things are at a drift, in an area of the given size.
    struct Placement {
        QPointF centre;
        double rotation = 0;  // degrees
        double opacity = 1;
    };
    static Placement blockPlacement(const BlockSpec& block, double drift, const QSizeF& area);
    static Placement chipPlacement(const ChipSpec& chip, double drift, const QSizeF& area);
    static Placement markPlacement(const MarkSpec& mark, double drift, const QSizeF& area);
    static double nowLineY(double drift, const QSizeF& area);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    double elapsedSeconds() const;
    void updateTimer();
    QPixmap cardPixmap(const BlockSpec& block, bool dark) const;
    QPixmap chipPixmap(const ChipSpec& chip, bool dark) const;
    // Cards and chips drawn once per appearance and pixel ratio; the frames only place them.
    void ensureCache(bool dark);

    struct Cache {
        bool dark = false;
        qreal pixelRatio = 0;
        std::vector<QPixmap> cards;
        std::vector<QPixmap> chips;
    };
    Cache cache_;

    Clock& clock_;
    bool adrift_ = false;
    std::optional<bool> reduceMotionOverride_;
    std::chrono::milliseconds startedAt_{0};
    AnimationDriver::Id frames_ = 0;
};

}  // namespace velmora
