#include <QApplication>
#include <QDir>

#include "app/backend_setup.h"
#include "app/velmora_app.h"
#include "foundation/user_defaults.h"
#include "platform/menu_bar_extra.h"
#include "platform/single_instance.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
    QApplication::setOrganizationName(QStringLiteral("Velmora"));
    QApplication::setDesktopFileName(QStringLiteral("velmora"));
    // The tray item keeps the app running without windows; without a tray, closing the window quits.
    QApplication::setQuitOnLastWindowClosed(!velmora::MenuBarExtra::isAvailable());

    // Links and files come from the desktop entry's arguments; a second launch hands them over.
    const velmora::LaunchRequest request =
        velmora::LaunchRequest::fromArguments(QApplication::arguments().mid(1), QDir::currentPath());
    // The desktop entry's actions start "velmora --shortcut=NAME".
    const auto shortcut = velmora::SingleInstance::shortcutArgument(QApplication::arguments().mid(1));
    velmora::SingleInstance instance;
    if (!instance.claim()) {
        if (shortcut) instance.sendShortcut(*shortcut);
        else instance.handOff(request);
        return 0;
    }

    if (const auto problem = velmora::backendSetupProblem(velmora::BackendConfig::fromEnvironment()))
        return velmora::refuseToStart(*problem);

    velmora::VelmoraApp velmora(velmora::UserDefaults::standard());
    velmora.launch(&instance);
    if (!request.isEmpty()) velmora.open(request);
    if (shortcut) velmora.runShortcut(*shortcut);
    return app.exec();
}
