#pragma once
// Every view of the kit on one scrolling page, section by section, with sample data: what the
// gallery test renders in both appearances and what `velmora-kit-gallery` shows on screen.
#include <QScrollArea>
#include <QStringList>

namespace velmora {

class KitGallery : public QScrollArea {
    Q_OBJECT
public:
    explicit KitGallery(QWidget* parent = nullptr);

    // The section titles, in order.
    QStringList sections() const { return sections_; }
    QWidget* page() const { return page_; }

private:
    QWidget* page_;
    QStringList sections_;
};

}  // namespace velmora
