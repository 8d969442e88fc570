#pragma once
// The work sidebar: the mark and name, one row per section (Reports only for those who may
// see it), the "Workspace" group, the "What's new" link and a footer the window supplies.
// A click on a row shows that section; the row of the shown section is lit (see
// `sidebarHighlight`).
#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include <optional>

#include "shell/app_section.h"
#include "ui/interaction_state.h"
#include "ui/themed.h"

class QVBoxLayout;

namespace velmora {

class KeyHint;

// One row: icon, title and, at the trailing end, a key cap or the link arrow. 30 high.
class SidebarRow : public Themed<QAbstractButton> {
    Q_OBJECT
public:
    enum class Trailing { none, key, linkArrow };
    SidebarRow(const QString& title, const QString& icon, std::optional<QString> shortcut, bool isLink, QWidget* parent = nullptr);

    bool isOn() const { return isOn_; }
    void setOn(bool on);
    bool hovering() const { return state_.hovered(); }
    const std::optional<QString>& shortcut() const { return shortcut_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString icon_;
    std::optional<QString> shortcut_;
    bool isLink_;
    bool isOn_ = false;
    KeyHint* hint_ = nullptr;
    InteractionState state_{this};
};

class AppSidebar : public Themed<QWidget> {
    Q_OBJECT
public:
    AppSidebar(QWidget* footer, QWidget* parent = nullptr);

    void setSection(const AppSection& shown);
    void setShowsReports(bool shows);
    bool showsReports() const { return showsReports_; }

    // The section rows in their order (for tests and accessibility).
    QList<SidebarRow*> sectionRows() const;
    SidebarRow* rowFor(const AppSection& section) const;
    SidebarRow* whatsNewRow() const { return whatsNew_; }

signals:
    // A row was clicked (also the lit one).
    void sectionChosen(const velmora::AppSection& section);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuildRows();

    AppSection shown_ = AppSection::calendar;
    bool showsReports_ = false;
    QVBoxLayout* mainRows_ = nullptr;
    QList<std::pair<AppSection, SidebarRow*>> rows_;
    SidebarRow* whatsNew_ = nullptr;
};

}  // namespace velmora
