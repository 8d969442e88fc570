#pragma once
// Two small views that go near a title. `ProjectKicker` is the project line above a task's or
// event's title: a coloured square, the project's name and optionally an arrow; with an action
// it is a button that opens the project. `SaveStatusView` shows an autosaving editor's state:
// nothing, "Saving…", "Saved" or the failure's message.
#include <QAbstractButton>

#include <functional>
#include <optional>

#include "models/project_attachment.h"
#include "stores/autosave.h"
#include "ui/color.h"
#include "ui/interaction_state.h"
#include "ui/themed.h"
#include "ui/typography.h"

namespace velmora {

class Spinner;
class SymbolView;
class KitLabel;

class ProjectKicker : public Themed<QAbstractButton> {
    Q_OBJECT
public:
    enum class Voice { ink, tinted };

    static constexpr double spacingScale = 0.45;
    static constexpr double arrowScale = 0.8;
    static constexpr double swatchSide = 8;
    static constexpr double swatchRadius = 2;
    static constexpr double tintAmount = 0.4;

    ProjectKicker(const ProjectLabel& label, double size, Voice voice, bool showsArrow, std::function<void()> onOpen,
                  QWidget* parent = nullptr);

    // A project colour moved 40 % towards white (dark) or black (light); none for no colour.
    static std::optional<Color> tintedLabelColor(const std::optional<QString>& hex, ColorScheme scheme);
    // The colour of the name and arrow in the current appearance.
    Color nameColor() const;
    Color swatchColor() const;
    bool opens() const { return bool(onOpen_); }
    // Draws in one appearance whatever the app's (a card that always stays light); none follows it.
    void setScheme(std::optional<ColorScheme> scheme);
    ColorScheme scheme() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ProjectLabel label_;
    double size_;
    Voice voice_;
    bool showsArrow_;
    std::function<void()> onOpen_;
    std::optional<ColorScheme> scheme_;
};

class SaveStatusView : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit SaveStatusView(const Autosave::State& state, QWidget* parent = nullptr);

    void setState(const Autosave::State& state);
    const Autosave::State& state() const { return state_; }
    // The text shown, empty when idle.
    QString shownText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Autosave::State state_;
    Spinner* spinner_;
};

}  // namespace velmora
