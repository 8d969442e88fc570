#pragma once
// The ready-made shortcuts of the desktop entry (its actions, "velmora --shortcut=NAME"), run by
// the running app: five of the intents, in tile order. A shortcut that needs what the entry
// cannot pass asks in the app first (the text of a new task, the task to complete); the answer
// of every run shows as a desktop notification.
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

#include "app/shortcut_intents.h"
#include "bridge/intent_entities.h"

namespace velmora {

struct AppShortcut {
    QString name;        // the desktop action's name, as "--shortcut=" carries it
    QString shortTitle;  // the action's label
    QString icon;        // the freedesktop icon name of its tile
    QString intentTitle;
};

class AppShortcuts : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // Asks for a text (title, question); the answer is none when the user cancels.
        std::function<void(const QString&, const QString&, std::function<void(std::optional<QString>)>)> askText;
        // Asks for one of the tasks (title, choices); none when the user cancels.
        std::function<void(const QString&, const QList<TodayTaskEntity>&, std::function<void(std::optional<TodayTaskEntity>)>)>
            pickTask;
        // Shows an answer (title, text).
        std::function<void(const QString&, const QString&)> notify;
    };

    static const QList<AppShortcut>& all();
    static std::optional<AppShortcut> named(const QString& name);

    static inline const QString nothingToCompleteText = QStringLiteral("There is nothing open to complete.");

    explicit AppShortcuts(ShortcutIntents intents = ShortcutIntents(), Hooks hooks = {}, QObject* parent = nullptr);

    // False for a name that is no shortcut (nothing happens then).
    bool run(const QString& name);

private:
    void answer(const AppShortcut& shortcut, QCoro::Task<QString> work);
    void notify(const AppShortcut& shortcut, const QString& text);

    ShortcutIntents intents_;
    Hooks hooks_;
};

}  // namespace velmora
