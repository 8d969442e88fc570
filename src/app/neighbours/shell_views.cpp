#include "app/neighbours/shell_views.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace velmora {
using namespace Qt::StringLiterals;

MenuBarPanel::MenuBarPanel(QWidget* parent) : QWidget(parent, Qt::Popup) {
    auto* layout = new QVBoxLayout(this);
    auto* open = new QPushButton(u"Open Velmora"_s, this);
    auto* quit = new QPushButton(u"Quit Velmora"_s, this);
    layout->addWidget(open);
    layout->addWidget(quit);
    connect(open, &QPushButton::clicked, this, &MenuBarPanel::openRequested);
    connect(quit, &QPushButton::clicked, this, &MenuBarPanel::quitRequested);
}

QString MenuBarPanel::statusSymbol(const WidgetSnapshot& snapshot, const QDateTime& now, bool inCall, bool inFocus) {
    if (inCall) return u"waveform"_s;
    if (inFocus) return u"timer"_s;
    return snapshot.currentBlock(now) ? u"circle.inset.filled"_s : u"circle"_s;
}

QString MenuBarPanel::statusTitle(const WidgetSnapshot&, const QDateTime&, bool) { return {}; }

}  // namespace velmora
