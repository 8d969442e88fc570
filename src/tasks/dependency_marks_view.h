#pragma once
// The chips of one task's "waits for" marks inside its row or card: a coral lock with how many
// open tasks it waits on, a violet arrow with how many it unlocks, and a green "Ready". Empty
// marks take no space.
#include <QPainter>
#include <QWidget>

#include <optional>

#include "capture/dependency_marks.h"
#include "ui/color.h"
#include "ui/themed.h"
#include "ui/typography.h"

namespace velmora {

struct DependencyMarksStyle {
    double spacing = 4;
    double chipSpacing = 2;
    double horizontalPadding = 6;
    double verticalPadding = 1;
    double borderWidth = 1;
    TextStyle symbolFont = TextStyle::inter(8, FontWeight::bold);
    TextStyle numberFont = TextStyle::inter(10, FontWeight::bold).tabular();
    TextStyle readyFont = TextStyle::inter(10, FontWeight::bold);
    double readyFillOpacity = 0.15;
    Color waiting, unlocks, ready;

    static const DependencyMarksStyle regular;
};

class DependencyMarksView : public Themed<QWidget> {
    Q_OBJECT
public:
    explicit DependencyMarksView(const DependencyMarks& marks = DependencyMarks::none, QWidget* parent = nullptr);

    void setMarks(const DependencyMarks& marks);
    const DependencyMarks& marks() const { return marks_; }
    // Draws in one appearance whatever the app's (a done card stays light); none follows the app.
    void setScheme(std::optional<ColorScheme> scheme);

    // The hover help and accessibility text.
    static QString summary(const DependencyMarks& marks);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // For painted rows: the marks' size (empty for no marks) and the marks drawn from a corner.
    static QSize sizeFor(const DependencyMarks& marks);
    static void paint(QPainter& painter, const QPointF& topLeft, const DependencyMarks& marks,
                      std::optional<ColorScheme> scheme = std::nullopt);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Piece {
        enum Kind { chip, ready } kind;
        QString symbol;
        QString text;
        Color color;
        double width;
    };
    QList<Piece> pieces() const;
    static QList<Piece> piecesOf(const DependencyMarks& marks);
    static double rowHeight();

    DependencyMarks marks_;
    std::optional<ColorScheme> scheme_;
};

}  // namespace velmora
