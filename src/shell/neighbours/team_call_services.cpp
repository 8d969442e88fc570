#include "shell/neighbours/team_call_services.h"

#include <QApplication>

#include "platform/sound_player.h"
#include "shell/outside_link.h"

namespace velmora {
using namespace Qt::StringLiterals;

ChatSounds& ChatSounds::shared() {
    static ChatSounds sounds;
    return sounds;
}

void ChatSounds::tap() {
    ++taps_;
    ringing_ = true;
    if (!tap_) tap_ = qtSoundPlayerFactory()(u"chat-tap"_s);
    if (tap_) tap_->playFromStart();
}

void ChatSounds::stopRinger() { ringing_ = false; }

TeamCallSession::TeamCallSession(std::shared_ptr<TeamChatRepositoring> repository, MakeMeetRoom makeMeetRoom,
                                 DropMeetRoom dropMeetRoom, FetchProfile fetchProfile, QObject* parent)
    : QObject(parent), repository(std::move(repository)), makeMeetRoom(std::move(makeMeetRoom)),
      dropMeetRoom(std::move(dropMeetRoom)), fetchProfile(std::move(fetchProfile)),
      openURL_([](const QUrl& url) { openOutsideLink(url); }), tap_([] { QApplication::beep(); }) {}

}  // namespace velmora
