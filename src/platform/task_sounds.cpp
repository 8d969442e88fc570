#include "platform/task_sounds.h"

#include "foundation/async.h"
#include "foundation/user_defaults.h"

namespace velmora {

TaskSounds::TaskSounds(UserDefaults* defaults, SoundPlayerFactory factory, Clock& clock)
    : defaults_(defaults), factory_(factory ? std::move(factory) : qtSoundPlayerFactory()), clock_(clock) {}

TaskSounds::~TaskSounds() = default;

TaskSounds& TaskSounds::shared() {
    static TaskSounds instance;
    return instance;
}

void TaskSounds::play(Cue cue, std::optional<QDateTime> moment) {
    assertMainThread("TaskSounds::play");
    UserDefaults& defaults = defaults_ ? *defaults_ : UserDefaults::standard();
    if (defaults.valueAs<bool>(preferenceKey) == false) return;
    const QDateTime at = moment.value_or(clock_.now());
    if (lastSounded_ && lastSounded_->msecsTo(at) < holdOff.count()) return;
    lastSounded_ = at;
    sound(cue);
}

void TaskSounds::preview() {
    lastSounded_ = clock_.now();
    sound(Cue::completed);
}

void TaskSounds::sound(Cue cue) {
    auto& player = players_[cue == Cue::completed ? 0 : 1];
    if (!player) player = factory_(QString(rawValue(cue)));
    if (player) player->playFromStart();
}

}  // namespace velmora
