#pragma once
// The app icon as a paper tile with today's day mark. It is drawn at most once a day and set again
// when the day changes (a timer to the next local midnight on the injectable clock), when the app
// becomes active and when the machine wakes.
#include "foundation/cancellation.h"
#include "foundation/clock.h"

#include <QIcon>
#include <QImage>
#include <QObject>
#include <QTimeZone>
#include <functional>
#include <optional>

class QPainter;

namespace velmora {

class SystemEvents;

class DayIcon : public QObject {
    Q_OBJECT
public:
    using IconSetter = std::function<void(const QIcon&)>;

    // The setter defaults to the application's window icon; the zone to the user's.
    explicit DayIcon(Clock& clock = Clock::system(), IconSetter setter = {}, QTimeZone zone = QTimeZone::systemTimeZone(),
                     QObject* parent = nullptr);
    ~DayIcon() override;

    static DayIcon& shared();

    // Applies the icon, queues one more refresh after launch and follows day changes,
    // activation and wake (from `events`, the process's system events by default).
    void install(SystemEvents* events = nullptr);
    // Applies the icon for the clock's current date in the zone, and aims the midnight timer.
    void refresh();
    // Sets the icon for that date's day, drawing it only when the day differs from the cached one.
    void apply(const QDateTime& date);

    // The tile at `pixelSize` pixels square; a null image when it cannot be made.
    static QImage render(int day, int pixelSize);
    // Draws the tile in a 1024 by 1024 canvas (origin top left, y down).
    static void drawTile(int day, QPainter& painter);

    std::optional<int> cachedDay() const { return cachedDay_; }
    int renderCount() const { return renderCount_; }

signals:
    void applied(int day);

private:
    void scheduleMidnight();

    Clock& clock_;
    IconSetter setter_;
    QTimeZone zone_;
    std::optional<int> cachedDay_;
    QIcon cachedIcon_;
    int renderCount_ = 0;
    CancellationToken midnight_;
};

}  // namespace velmora
