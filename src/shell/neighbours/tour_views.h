#pragma once
// What the main window draws of the guided tours until the onboarding subsystem brings its own
// views: the welcome sheet, the tour panel (no highlight ring yet: the panel sits at its
// fallback place) and the getting-started card with its tour step.
#include <QWidget>

#include <functional>

#include "ui/themed.h"

namespace velmora {

class GuidedTours;
class KitLabel;
class ShellButton;
class SymbolView;
class TourProgress;

class WelcomeSheet : public Themed<QWidget> {
    Q_OBJECT
public:
    static constexpr int width = 440;
    WelcomeSheet(std::function<void()> onTour, std::function<void()> onLater, QWidget* parent = nullptr);
    ShellButton* tourButton() const { return tour_; }
    ShellButton* laterButton() const { return later_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    ShellButton* tour_;
    ShellButton* later_;
};

// The panel of the beat on show: where it is, its title and text, and Skip, Back and Next.
class TourPanel : public Themed<QWidget> {
    Q_OBJECT
public:
    static constexpr int width = 330;
    explicit TourPanel(GuidedTours& tours, QWidget* parent = nullptr);
    // Follows the tours' beat; called by the window when they change.
    void sync();
    KitLabel* titleLabel() const { return title_; }
    ShellButton* nextButton() const { return next_; }
    ShellButton* backButton() const { return back_; }
    ShellButton* skipButton() const { return skip_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GuidedTours& tours_;
    SymbolView* symbol_;
    KitLabel* label_;
    KitLabel* counter_;
    KitLabel* title_;
    KitLabel* text_;
    KitLabel* sentence_;
    TourProgress* progress_;
    ShellButton* skip_;
    ShellButton* back_;
    ShellButton* next_;
};

// The "Get started" card: its tour step, and a way to hide it for good.
class SidebarChecklist : public Themed<QWidget> {
    Q_OBJECT
public:
    SidebarChecklist(bool tourDone, std::function<void()> onStartTour, std::function<void()> onDismiss,
                     QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace velmora
