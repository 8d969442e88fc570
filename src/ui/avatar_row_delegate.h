#pragma once
// The painted row of a list of people: avatar and display name, drawn straight from the model
// (the `Profile` under `profileRole`), so a list of thousands stays one view. An example of the
// kit's rule for long lists: an item model with a painted delegate, never a widget per row.
#include <QStyledItemDelegate>

namespace velmora {

class AvatarRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int profileRole = Qt::UserRole + 1;
    static constexpr double rowHeight = 36;
    static constexpr double avatarSize = 24;
    static constexpr double padding = 8;
    static constexpr double spacing = 10;

    explicit AvatarRowDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace velmora
