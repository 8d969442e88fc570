#include "ui/avatar_row_delegate.h"

#include <QPainter>

#include "foundation/web_config.h"
#include "models/profile.h"
#include "stores/ai_face_store.h"
#include "ui/avatar_view.h"
#include "ui/palette.h"

namespace velmora {

AvatarRowDelegate::AvatarRowDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QSize AvatarRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return QSize(option.rect.width(), int(rowHeight));
}

void AvatarRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QVariant value = index.data(profileRole);
    const std::optional<Profile> profile = value.isValid() ? std::optional(value.value<Profile>()) : std::nullopt;
    const QRectF row = QRectF(option.rect);
    if (option.state & QStyle::State_Selected) painter->fillRect(row, ShellPalette::wash.resolve());
    const QRectF avatar(row.left() + padding, row.center().y() - avatarSize / 2, avatarSize, avatarSize);
    AvatarView::paint(*painter, avatar, AvatarContent::of(profile, AiFaceStore::shared(), WebConfig::current().webBaseAddress));
    painter->setPen(ShellPalette::ink.resolve());
    const double x = avatar.right() + spacing;
    drawTextInRect(*painter, QRectF(x, row.top(), row.right() - padding - x, row.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   ShellFont::body, profile ? profile->displayName() : QString());
}

}  // namespace velmora
