#pragma once
// Team chat as far as the main window reads and drives it: the window's store (never open until
// team chat exists: configuring it opens nothing), the dock, the message-someone keys, the call
// and catch-up cards and the action fan. The team chat subsystems replace this file.
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "models/team_chat_room.h"
#include "models/workspace.h"

namespace velmora {

enum class ShellMode { work, team };


struct TeamChatIdentity {
    std::optional<QUuid> userId;
    std::optional<QUuid> workspaceId;
    friend bool operator==(const TeamChatIdentity&, const TeamChatIdentity&) = default;
};

struct TeamCatchUpOffer {
    QDateTime since;
    qint64 length = 0;
    friend bool operator==(const TeamCatchUpOffer&, const TeamCatchUpOffer&) = default;
};

class MembersRepositoring;
class AiMemberRepositoring;
class SettingsRepositoring;
class SupabaseClient;
class TeamCallSession;
class TeamChatRepositoring;

// A video room made for a call: its link and the calendar event behind it.
struct MeetRoom {
    std::optional<QString> meetingUrl;
    std::optional<QString> googleEventId;
};
using MakeMeetRoom = std::function<QCoro::Task<std::optional<MeetRoom>>(QString title)>;
using DropMeetRoom = std::function<QCoro::Task<void>(QString googleEventId)>;

class TeamChatStore : public QObject {
    Q_OBJECT
public:
    enum class CatchUp { idle, reading, ready, failed };

    // What the store works with, kept unchanged.
    struct Collaborators {
        std::shared_ptr<TeamChatRepositoring> repository;
        std::shared_ptr<MembersRepositoring> membersRepository;
        std::shared_ptr<AiMemberRepositoring> aiMembersRepository;
        std::shared_ptr<SettingsRepositoring> settingsRepository;
        SupabaseClient* client = nullptr;
        MakeMeetRoom makeMeetRoom;
    };

    explicit TeamChatStore(QObject* parent = nullptr) : QObject(parent) {}
    TeamChatStore(Collaborators collaborators, QObject* parent = nullptr)
        : QObject(parent), collaborators(std::move(collaborators)) {}

    const Collaborators collaborators;
    // The window's call session, owned by the store.
    TeamCallSession* calls = nullptr;
    QList<WorkspaceMember> people;
    // What keeps a room's other person busy.
    std::function<QCoro::Task<CallBusy>(QUuid roomId)> askBusy;
    // Seconds since the user's last input of any kind.
    std::function<double()> idleSeconds;
    std::optional<QUuid> userId() const { return identity_.userId; }
    std::optional<QUuid> workspaceId() const { return identity_.workspaceId; }
    // The member with that user id among `people`.
    std::optional<WorkspaceMember> member(std::optional<QUuid> userId) const;
    // Whether an incoming call may ring now.
    bool admitCall(const TeamCall& call) const;

    bool isOpen() const { return isOpen_; }
    void setOpen(bool open);
    bool reachesAnywhere() const { return reachesAnywhere_; }
    void setReachesAnywhere(bool reaches);
    QList<TeamChannel> channels;
    QList<TeamChannel> elsewhere;
    std::optional<QUuid> pendingRoom;
    int attentionCount() const { return 0; }
    const std::optional<TeamCatchUpOffer>& catchUpOffer() const { return catchUpOffer_; }
    void setCatchUpOffer(const std::optional<TeamCatchUpOffer>& offer);
    CatchUp catchUp() const { return catchUp_; }
    void setCatchUp(CatchUp state);
    // The id of the call card's call, when a card shows.
    std::optional<QUuid> callCardId() const { return std::nullopt; }

    std::function<bool()> inFocus = [] { return false; };
    std::function<std::optional<QString>(QUuid)> workspaceName = [](QUuid) { return std::optional<QString>(); };
    std::function<QList<QUuid>()> workspaceIds = [] { return QList<QUuid>(); };

    const TeamChatIdentity& identity() const { return identity_; }
    int configurations() const { return configurations_; }
    QCoro::Task<void> configure(std::optional<QUuid> userId, std::optional<QUuid> workspaceId);
    QList<QUuid> selected;
    QCoro::Task<void> select(QUuid roomId);
    QCoro::Task<void> offerCatchUp(QDateTime since);
    QCoro::Task<void> requestCatchUp(std::optional<QDateTime> since);

signals:
    void isOpenChanged();
    void reachesAnywhereChanged();
    void catchUpOfferChanged();
    void catchUpChanged();

private:
    bool isOpen_ = false;
    bool reachesAnywhere_ = false;
    std::optional<TeamCatchUpOffer> catchUpOffer_;
    CatchUp catchUp_ = CatchUp::idle;
    TeamChatIdentity identity_;
    int configurations_ = 0;
};

struct TeamChatDock {
    static TeamChatDock& shared();
    bool inFocus = false;
    int hides = 0;
    void setInFocus(bool focusing) { inFocus = focusing; }
    void hide() { ++hides; }
};

// The message-someone keys: the global key, and the hooks the shell gives them.
struct MessageSomeoneKeys {
    static MessageSomeoneKeys& shared();
    bool enabled = false;
    int refreshes = 0;
    void refresh() { ++refreshes; }
    std::function<bool()> listenFirst;
    std::function<void()> listenEnd;
};

// Set when the message-someone key was pressed while its card could not open.
bool& messageSomeonePending();

struct TeamCallCard {
    static TeamCallCard& shared();
    int syncs = 0;
    void sync(const TeamChatStore&) { ++syncs; }
};

struct TeamCatchUpCard {
    static TeamCatchUpCard& shared();
    int shows = 0;
    std::function<void(bool)> action;
    void show(const TeamChatStore&, std::function<void(bool)> onChoice) {
        ++shows;
        action = std::move(onChoice);
    }
};

class TeamChatFanPresenter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    std::optional<QUuid> opened;
    bool armed = false;
    void close() {
        opened.reset();
        armed = false;
    }
};

}  // namespace velmora
