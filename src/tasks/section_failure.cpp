#include "tasks/section_failure.h"

#include <QMessageBox>
#include <QPointer>

#include "backend/app_error.h"

namespace velmora {

using namespace Qt::StringLiterals;

std::optional<QString> failureText(std::exception_ptr error) {
    const AppError mapped = AppError::from(error);
    if (mapped.isCancelled()) return std::nullopt;
    return mapped.userMessage();
}

void showFailureAlert(QWidget* parent, const QString& message, std::function<void()> onClose) {
    auto* alert = new QMessageBox(QMessageBox::NoIcon, u"Something went wrong"_s, message, QMessageBox::NoButton, parent);
    alert->setObjectName(u"failureAlert"_s);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->addButton(u"OK"_s, QMessageBox::RejectRole);
    QObject::connect(alert, &QMessageBox::finished, alert, [onClose = std::move(onClose)] {
        if (onClose) onClose();
    });
    alert->open();
}

}  // namespace velmora
