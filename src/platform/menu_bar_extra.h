#pragma once
// The menu-bar extra as a tray icon: a label (a symbol, an optional title and an update badge)
// drawn into the icon, and a panel window that a click on the icon opens and closes. Trays that
// cannot show text get the title as the tooltip.
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>

class QSystemTrayIcon;
#include <QWidget>

namespace velmora {

struct MenuBarLabel {
    QString symbol;  // a freedesktop icon name
    QString title;   // empty: no title
    bool badge = false;
    friend bool operator==(const MenuBarLabel&, const MenuBarLabel&) = default;
};

class MenuBarExtra : public QObject {
    Q_OBJECT
public:
    explicit MenuBarExtra(QObject* parent = nullptr);
    ~MenuBarExtra() override;

    // Whether the desktop shows tray icons at all.
    static bool isAvailable();

    void setLabel(const MenuBarLabel& label);
    const MenuBarLabel& label() const { return label_; }

    // The panel shown under the icon; the extra does not own it.
    void setPanel(QWidget* panel);
    QWidget* panel() const { return panel_; }
    void togglePanel();

    void show();
    void hide();

    // The icon drawn for a label at a pixel size: the symbol (or a plain glyph when the icon theme
    // lacks it), and the badge as a dot in the top right corner.
    static QPixmap renderIcon(const MenuBarLabel& label, int size, qreal devicePixelRatio = 1.0);

signals:
    void panelShown();

private:
    void refresh();
    void placePanel();

    MenuBarLabel label_;
    QSystemTrayIcon* tray_ = nullptr;
    QPointer<QWidget> panel_;
};

}  // namespace velmora
