#pragma once
// Views bind to their view model with one call: `sync` runs now and again after any of the
// listed change signals, so a view has exactly one place that copies model state into widgets.
//
//   bindSync(this, viewModel, [this] { sync(); },
//            &LoginViewModel::emailChanged, &LoginViewModel::errorMessageChanged);
//
// Views call view-model actions for what the user does; they never reach stores or
// repositories themselves.
#include <QObject>

#include <functional>

namespace velmora {

template <class Model, class... Signals>
void bindSync(QObject* view, Model* model, std::function<void()> sync, Signals... changeSignals) {
    (QObject::connect(model, changeSignals, view, [sync] { sync(); }), ...);
    sync();
}

}  // namespace velmora
