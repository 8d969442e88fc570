#pragma once
// Marks a task done or not done from outside the app's session (the widgets' done toggle, the
// "Complete a task" intent): straight to the backend's tasks table with the shared credentials
// when they are there and last more than a minute, else left for the app. Either way exactly
// one action for the task is queued (written or not), so the app refreshes soon after and
// writes what the widget could not.
#include <QUuid>

#include <qcoro/qcorotask.h>

namespace velmora {

class HttpTransport;
class WidgetBridge;

namespace WidgetWriteBack {

enum class Outcome { written, queued };

// Over the shared bridge and a network access manager of its own. Never throws.
QCoro::Task<Outcome> setDone(bool done, QUuid taskId);
// The same over the given bridge and transport (tests, the intents).
QCoro::Task<Outcome> setDone(bool done, QUuid taskId, WidgetBridge& bridge, HttpTransport& transport);

}  // namespace WidgetWriteBack
}  // namespace velmora
