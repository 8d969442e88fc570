#pragma once
// The current mood of every AI member of the current workspace, keyed by the member's profile
// id; a member that is absent counts as free. One shared instance, on the GUI thread; views
// that draw faces connect to `statesChanged` and redraw. Assigning an equal map notifies no one.
#include <QHash>
#include <QObject>
#include <QUuid>

#include "models/ai_face.h"

namespace velmora {

class AiFaceStore : public QObject {
    Q_OBJECT
public:
    explicit AiFaceStore(QObject* parent = nullptr);
    static AiFaceStore& shared();

    const QHash<QUuid, AiFaceState>& states() const { return states_; }
    void setStates(const QHash<QUuid, AiFaceState>& states);
    // The member's mood, free when the store holds none.
    AiFaceState state(const QUuid& memberId) const { return states_.value(memberId, AiFaceState::free); }

signals:
    void statesChanged();

private:
    QHash<QUuid, AiFaceState> states_;
};

}  // namespace velmora
