// velmora-kit-gallery: every view of the UI kit on one page, with an appearance switch that
// recolours everything live, and an in-window modal to try. For looking at the kit by eye.
#include <QApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "platform/app_fonts.h"
#include "ui/modal_overlay.h"
#include "ui/palette.h"
#include "ui/segmented_choice.h"
#include "ui/shell_button.h"
#include "ui/testing/kit_gallery.h"
#include "ui/theme.h"

using namespace velmora;
using namespace Qt::StringLiterals;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Velmora kit gallery"_s);
    installAppFont();
    Theme& theme = Theme::shared();
    if (app.arguments().contains(u"--dark"_s)) theme.service().setPreference(AppearancePreference::dark);

    QWidget window;
    window.setWindowTitle(u"Velmora kit"_s);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(28, 14, 28, 6);
    auto* appearance = new SegmentedChoice({{u"light"_s, u"Light"_s, u"sun.max"_s}, {u"dark"_s, u"Dark"_s, u"moon"_s}, {u"system"_s, u"System"_s, std::nullopt}},
                                           SegmentedChoice::Style::tabs, &window);
    appearance->setSelection(QString::fromLatin1(rawValue(theme.service().preference())));
    QObject::connect(appearance, &SegmentedChoice::selectionAssigned, &window, [&theme, appearance](const QVariant& value) {
        appearance->setSelection(value);
        theme.service().setPreference(ThemeService::preferenceFromText(value.toString()));
    });
    bar->addWidget(appearance);
    bar->addStretch(1);
    auto* showModal = new ShellButton(u"Show a modal"_s, u"square.stack"_s, {ShellButtonStyle::Kind::outline}, &window);
    bar->addWidget(showModal);
    column->addLayout(bar);
    auto* gallery = new KitGallery(&window);
    column->addWidget(gallery, 1);

    auto* overlay = new ModalOverlay(&window);
    auto* card = new QWidget;
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(28, 24, 28, 24);
    cardColumn->addWidget(new KitLabel(u"An in-window modal"_s, ShellFont::title2, ShellPalette::ink, card));
    cardColumn->addWidget(new KitLabel(u"Click outside or press Escape to close it."_s, ShellFont::body, ShellPalette::muted, card));
    overlay->setContent(card);
    QObject::connect(showModal, &QAbstractButton::clicked, overlay, [overlay] { overlay->setPresented(true); });
    QObject::connect(overlay, &ModalOverlay::dismissRequested, overlay, [overlay] { overlay->setPresented(false); });

    window.resize(1260, 900);
    window.show();
    return app.exec();
}
