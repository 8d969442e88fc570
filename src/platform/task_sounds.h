#pragma once
// The short cues of ticking a task done and taking it back. Off when the user default
// "sound.taskCompletion" holds false; several cues within 0.4 s sound once.
#include "foundation/clock.h"
#include "foundation/enum_table.h"
#include "platform/sound_player.h"

#include <QDateTime>
#include <QHash>
#include <array>
#include <memory>
#include <optional>

namespace velmora {

class UserDefaults;

class TaskSounds {
public:
    enum class Cue { completed, reopened };

    static inline const QString preferenceKey = QStringLiteral("sound.taskCompletion");
    static constexpr std::chrono::milliseconds holdOff{400};

    // The defaults default to the standard store; the players to Qt Multimedia over the bundled sounds.
    explicit TaskSounds(UserDefaults* defaults = nullptr, SoundPlayerFactory factory = {}, Clock& clock = Clock::system());
    ~TaskSounds();

    static TaskSounds& shared();

    // Plays the cue unless sounds are off or another cue sounded less than 0.4 s before `moment`
    // (now when absent). Main thread only.
    void play(Cue cue, std::optional<QDateTime> moment = std::nullopt);
    // The completion cue at once, for the settings pane; holds off task cues for 0.4 s.
    void preview();

    std::optional<QDateTime> lastSounded() const { return lastSounded_; }

private:
    void sound(Cue cue);

    UserDefaults* defaults_;
    SoundPlayerFactory factory_;
    Clock& clock_;
    std::array<std::unique_ptr<SoundPlayer>, 2> players_;
    std::optional<QDateTime> lastSounded_;
};

template <>
struct EnumTable<TaskSounds::Cue> {
    static constexpr std::array values{EnumCase{TaskSounds::Cue::completed, "task-complete"},
                                       EnumCase{TaskSounds::Cue::reopened, "task-uncomplete"}};
};

}  // namespace velmora
