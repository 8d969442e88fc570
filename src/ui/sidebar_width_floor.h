#pragma once
// An invisible view behind a split view's sidebar column: when the sidebar has been made
// narrower than `min` (less half a pixel), it moves the first divider so that the sidebar
// gets back to `ideal`. A collapsed sidebar is left collapsed, and a zero width (a column being
// hidden) changes nothing. It follows whichever QSplitter hosts it, re-targeting when it moves.
#include <QPointer>
#include <QSplitter>
#include <QWidget>

#include <optional>

class QSplitter;

namespace velmora {

class SidebarWidthFloor : public QWidget {
    Q_OBJECT
public:
    SidebarWidthFloor(double min, double ideal, QWidget* parent = nullptr);

    double min() const { return min_; }
    double ideal() const { return ideal_; }
    QSplitter* splitView() const { return splitView_; }
    bool isCorrecting() const { return correcting_; }

    // The new position of the first divider for a watcher `width` inside a pane of `paneWidth`,
    // or none when nothing is to be done.
    static std::optional<double> correction(double width, double paneWidth, bool collapsed, double min, double ideal);

    // Runs one correction now (the scheduled ones call it).
    void correctWidth();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void retarget();
    void scheduleCorrection();

    double min_;
    double ideal_;
    QPointer<QSplitter> splitView_;
    // The same object, compared by address alone: its last events come while it is being
    // destroyed, when reading it through the QPointer as a QSplitter is undefined.
    const QObject* filtered_ = nullptr;
    QMetaObject::Connection observer_;
    bool correcting_ = false;
};

}  // namespace velmora
