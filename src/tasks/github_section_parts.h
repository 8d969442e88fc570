#pragma once
// Pieces the task sheet's "Issue" and "Pull requests" blocks share: a row's title (a link to the
// address when it is a web address), the monospaced "owner/repo#12" place, the refresh button
// that spins while busy, a plain row button and the text field.
#include <QAbstractButton>
#include <QLineEdit>
#include <QWidget>

#include <functional>

#include "ui/color.h"
#include "ui/interaction_state.h"
#include "ui/themed.h"
#include "ui/typography.h"

class QHBoxLayout;
class QLayout;

namespace velmora {

class KitLabel;
class Spinner;
class SymbolButton;

struct GitHubSectionStyle {
    double spacing = 8;
    double symbolSize = 13;
    TextStyle placeFont = TextStyle::inter(10).monospaced();
    TextStyle captionFont = TextStyle::inter(10);

    static const GitHubSectionStyle regular;
};

// Takes every row out of a layout; the row widgets go at the next turn of the event loop (one of
// them may be the button whose click is being handled).
void clearRows(QLayout* layout);

// "owner/repo#12"
QString githubPlace(const QString& repoFullName, qint64 number);
// Only web addresses open in the browser: the addresses come from the backend's rows.
bool opensAsLink(const QString& address);

// The title on one line: a link that opens `address` when it is a web address, else plain text.
QWidget* makeGitHubTitle(const QString& title, const QString& address, QWidget* parent);
KitLabel* makeGitHubPlace(const QString& repoFullName, qint64 number, QWidget* parent);

// "arrow.clockwise", or a small spinner while busy; it stays clickable either way.
class RefreshButton : public Themed<QWidget> {
    Q_OBJECT
public:
    RefreshButton(const QString& help, QWidget* parent = nullptr);
    void setBusy(bool busy);
    bool isBusy() const { return busy_; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool busy_ = false;
    SymbolButton* symbol_;
    Spinner* spinner_;
};

// A plain button whose label is a row of child views; it never takes the focus, so a click
// leaves the text field focused.
class RowButton : public Themed<QAbstractButton> {
    Q_OBJECT
public:
    explicit RowButton(QWidget* parent = nullptr);
    QHBoxLayout* row() const { return row_; }
    // Adds a child that lets clicks through to the button.
    void add(QWidget* child, int stretch = 0);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* row_;
    InteractionState state_{this};
};

// The single-line field of both blocks, in the body font.
class SectionField : public Themed<QLineEdit> {
    Q_OBJECT
public:
    SectionField(const QString& placeholder, QWidget* parent = nullptr);

signals:
    void focusChanged(bool focused);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paletteChanged() override;
};

}  // namespace velmora
