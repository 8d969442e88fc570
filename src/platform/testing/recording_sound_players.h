#pragma once
// Sound players for tests: every player made and every sound played, by bundled name, in order.
// Can pretend the sounds are missing (the factory then gives no player).
#include "platform/sound_player.h"

#include <QStringList>

namespace velmora::testing {

struct RecordingSoundPlayers {
    QStringList made;    // players asked for
    QStringList played;  // sounds started

    SoundPlayerFactory factory(bool soundsExist = true) {
        return [this, soundsExist](const QString& name) -> std::unique_ptr<SoundPlayer> {
            made.append(name);
            if (!soundsExist) return nullptr;
            return std::make_unique<Player>(this, name);
        };
    }

private:
    struct Player final : SoundPlayer {
        Player(RecordingSoundPlayers* owner, QString name) : owner(owner), name(std::move(name)) {}
        void playFromStart() override { owner->played.append(name); }
        RecordingSoundPlayers* owner;
        QString name;
    };
};

}  // namespace velmora::testing
