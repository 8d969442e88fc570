#pragma once
// The brand: the logo mark alone, and the mark with the product name.
#include <QWidget>

namespace velmora {

class LogoMark : public QWidget {
    Q_OBJECT
public:
    LogoMark(int size, bool inverted, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool inverted_;
};

// The logo mark and the product name "Velmora" in one row.
class LogoLockup : public QWidget {
    Q_OBJECT
public:
    LogoLockup(int size, bool inverted, QWidget* parent = nullptr);
};

}  // namespace velmora
