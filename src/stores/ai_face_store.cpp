#include "stores/ai_face_store.h"

#include <QCoreApplication>

namespace velmora {

AiFaceStore::AiFaceStore(QObject* parent) : QObject(parent) {}

AiFaceStore& AiFaceStore::shared() {
    static auto* store = new AiFaceStore(QCoreApplication::instance());
    return *store;
}

void AiFaceStore::setStates(const QHash<QUuid, AiFaceState>& states) {
    if (states == states_) return;
    states_ = states;
    emit statesChanged();
}

}  // namespace velmora
