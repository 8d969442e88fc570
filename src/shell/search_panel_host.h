#pragma once
// Where the main window puts search: the waiting card shown while the workspace's search model
// is not built yet, and the placement of the side results panel beside the task dialog.
#include <QSize>
#include <QWidget>

#include <optional>

#include "ui/themed.h"

namespace velmora {

struct SideResultsPlacement {
    static constexpr int dialogMargin = 56;
    static constexpr int gap = 16;
    static constexpr int fullWidth = 300;
    static constexpr int foldedWidth = 44;
    static constexpr int edge = 12;

    int x = 0;
    int y = 0;
    bool folded = false;
    bool canUnfold = false;
    friend bool operator==(const SideResultsPlacement&, const SideResultsPlacement&) = default;

    // Left of the centred task dialog, level with its top; folded when asked or when the full
    // panel does not fit; none when not even the folded strip fits.
    static std::optional<SideResultsPlacement> in(QSize window, bool foldedWanted);
};

// "One moment, opening your workspace." with a small spinner, 560 by 180 on the panel colour.
class SearchWaitingCard : public Themed<QWidget> {
    Q_OBJECT
public:
    static inline const QString text = QStringLiteral("One moment, opening your workspace.");
    explicit SearchWaitingCard(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace velmora
