#pragma once
// The hover, press and focus state of one control, followed from its events, and the one rule
// for picking a look from it: disabled first, then pressed, then hovered (pressed beats hover).
// The control repaints whenever the state changes.
//
//   InteractionState state_{this};
//   const Color fill = state_.pick(look.fill, look.fillHover, look.fillPressed);
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace velmora {

class InteractionState : public QObject {
    Q_OBJECT
public:
    // Watches `control` (hover is switched on for it).
    explicit InteractionState(QWidget* control);

    bool hovered() const { return hovered_; }
    bool pressed() const;
    bool focused() const { return focused_; }
    bool enabled() const { return control_ && control_->isEnabled(); }

    // For tests and for controls that track a part of themselves.
    void setHovered(bool hovered);
    void setPressed(bool pressed);

    template <class T>
    const T& pick(const T& normal, const T& hover, const T& press) const {
        if (pressed()) return press;
        if (hovered_) return hover;
        return normal;
    }

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void notify();

    QPointer<QWidget> control_;
    bool hovered_ = false;
    bool pressed_ = false;
    bool focused_ = false;
};

}  // namespace velmora
