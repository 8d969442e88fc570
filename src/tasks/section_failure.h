#pragma once
// How the task sheet's sections report a failed action: the mapped error's user message, or
// nothing for a cancellation (which also clears a message still on show); and the alert that
// shows it.
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace velmora {

std::optional<QString> failureText(std::exception_ptr error);

// "Something went wrong" with the message and one "OK"; onClose runs when it closes.
void showFailureAlert(QWidget* parent, const QString& message, std::function<void()> onClose);

// Shows the model's `errorMessage` in that alert whenever it is set, one alert at a time, and
// clears it when the alert closes.
template <class Model>
void showFailuresOf(QWidget* host, Model* model) {
    auto open = std::make_shared<bool>(false);
    QPointer<Model> guarded(model);
    QObject::connect(model, &Model::errorMessageChanged, host, [host, guarded, open] {
        if (!guarded || !guarded->errorMessage() || *open) return;
        *open = true;
        showFailureAlert(host, *guarded->errorMessage(), [guarded, open] {
            *open = false;
            if (guarded) guarded->setErrorMessage(std::nullopt);
        });
    });
}

}  // namespace velmora
