#pragma once
// How the task sheet's sections report a failed action: the mapped error's user message, or
// nothing for a cancellation (which also clears a message still on show); and the alert that
// shows it.
#include <QString>

#include <exception>
#include <functional>
#include <optional>

class QWidget;

namespace velmora {

std::optional<QString> failureText(std::exception_ptr error);

// "Something went wrong" with the message and one "OK"; onClose runs when it closes.
void showFailureAlert(QWidget* parent, const QString& message, std::function<void()> onClose);

}  // namespace velmora
