#pragma once
// Team calls as far as the main window builds them: the call session with its look-ups into
// the window's chat store, and the app-wide chat sounds. The team chat subsystems replace this
// file with the session's calls, card and ring time-out.
#include <QHash>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "models/profile.h"
#include "models/team_chat_room.h"
#include "platform/sound_player.h"
#include "shell/neighbours/team_chat_services.h"

namespace velmora {

// The chat's sounds, one set for the app: the tap of an incoming call and the ringer.
class ChatSounds {
public:
    static ChatSounds& shared();
    // Plays the tap sound; the ringer is the sound playing until it is stopped.
    void tap();
    // Stops the ringer and forgets it; nothing when none plays.
    void stopRinger();
    bool isRinging() const { return ringing_; }
    int taps() const { return taps_; }

private:
    std::unique_ptr<SoundPlayer> tap_;
    bool ringing_ = false;
    int taps_ = 0;
};

class TeamCallSession : public QObject {
    Q_OBJECT
public:
    using FetchProfile = std::function<QCoro::Task<std::optional<Profile>>(QUuid userId)>;
    using SendNotetaker =
        std::function<QCoro::Task<std::optional<QUuid>>(QUuid workspaceId, QString link, QString title)>;

    TeamCallSession(std::shared_ptr<TeamChatRepositoring> repository, MakeMeetRoom makeMeetRoom, DropMeetRoom dropMeetRoom,
                    FetchProfile fetchProfile, QObject* parent = nullptr);

    // Given at construction, never changed.
    const std::shared_ptr<TeamChatRepositoring> repository;
    const MakeMeetRoom makeMeetRoom;
    const DropMeetRoom dropMeetRoom;
    const FetchProfile fetchProfile;

    std::optional<TeamCall> card;  // the call card on show
    QHash<QUuid, Profile> strangers;
    std::chrono::seconds ringFor{45};
    QSet<QUuid> settled;
    bool timing = false;     // a ring time-out runs
    std::optional<QUuid> opening;
    std::optional<QUuid> answering;
    SendNotetaker sendNotetaker;

    // The session's hooks; each assignment notifies.
    const std::function<void(const QUrl&)>& openURL() const { return openURL_; }
    void setOpenURL(std::function<void(const QUrl&)> hook) { assign(openURL_, std::move(hook)); }
    const std::function<void()>& tap() const { return tap_; }
    void setTap(std::function<void()> hook) { assign(tap_, std::move(hook)); }
    const std::function<void()>& hush() const { return hush_; }
    void setHush(std::function<void()> hook) { assign(hush_, std::move(hook)); }
    const std::function<bool(const TeamCall&)>& admit() const { return admit_; }
    void setAdmit(std::function<bool(const TeamCall&)> hook) { assign(admit_, std::move(hook)); }
    const std::function<std::optional<QUuid>()>& userId() const { return userId_; }
    void setUserId(std::function<std::optional<QUuid>()> hook) { assign(userId_, std::move(hook)); }
    const std::function<std::optional<QUuid>()>& workspaceId() const { return workspaceId_; }
    void setWorkspaceId(std::function<std::optional<QUuid>()> hook) { assign(workspaceId_, std::move(hook)); }
    const std::function<std::optional<Profile>(QUuid)>& known() const { return known_; }
    void setKnown(std::function<std::optional<Profile>(QUuid)> hook) { assign(known_, std::move(hook)); }
    const std::function<std::optional<QString>(QUuid)>& channelName() const { return channelName_; }
    void setChannelName(std::function<std::optional<QString>(QUuid)> hook) { assign(channelName_, std::move(hook)); }

signals:
    void hooksChanged();

private:
    template <class F>
    void assign(F& field, F value) {
        field = std::move(value);
        emit hooksChanged();
    }

    std::function<void(const QUrl&)> openURL_;
    std::function<void()> tap_;
    std::function<void()> hush_ = [] {};
    std::function<bool(const TeamCall&)> admit_ = [](const TeamCall&) { return true; };
    std::function<std::optional<QUuid>()> userId_ = [] { return std::optional<QUuid>(); };
    std::function<std::optional<QUuid>()> workspaceId_ = [] { return std::optional<QUuid>(); };
    std::function<std::optional<Profile>(QUuid)> known_ = [](QUuid) { return std::optional<Profile>(); };
    std::function<std::optional<QString>(QUuid)> channelName_ = [](QUuid) { return std::optional<QString>(); };
};

}  // namespace velmora
