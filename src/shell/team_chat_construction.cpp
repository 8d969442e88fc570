#include "shell/team_chat_construction.h"

#include <QPointer>

#include "backend/app_error.h"
#include "repositories/members_repository.h"
#include "repositories/team_chat_repository.h"

namespace velmora {

namespace {

// Without a connected calendar no video room is made; the call then opens without a link.
QCoro::Task<std::optional<MeetRoom>> noMeetRoom(QString) { co_return std::nullopt; }
QCoro::Task<void> noRoomToDrop(QString) { co_return; }

QCoro::Task<std::optional<Profile>> firstProfile(std::shared_ptr<MembersRepositoring> members, QUuid userId) {
    if (!members) co_return std::nullopt;
    try {
        QList<QUuid> ids{userId};
        const QList<Profile> found = co_await members->profiles(std::move(ids));
        if (!found.isEmpty()) co_return found.first();
    } catch (...) {
        // Unknown reads as nobody.
    }
    co_return std::nullopt;
}

}  // namespace

std::unique_ptr<TeamChatStore> makeWindowTeamChat(const TeamChatParts& parts) {
    std::shared_ptr<TeamChatRepositoring> repository;
    if (parts.client) repository = std::make_shared<SupabaseTeamChatRepository>(*parts.client);
    const MakeMeetRoom makeMeetRoom = noMeetRoom;
    auto store = std::make_unique<TeamChatStore>(TeamChatStore::Collaborators{
        .repository = repository,
        .membersRepository = parts.repositories.members,
        .aiMembersRepository = parts.repositories.aiMembers,
        .settingsRepository = parts.repositories.settings,
        .client = parts.client,
        .makeMeetRoom = makeMeetRoom,
    });
    store->askBusy = [repository](QUuid roomId) -> QCoro::Task<CallBusy> {
        if (!repository) throw AppError::server(QStringLiteral("Team chat is not available."));
        co_return co_await repository->busyState(roomId);
    };
    store->idleSeconds = [idle = parts.idleSeconds] { return idle ? idle() : 0.0; };

    std::shared_ptr<MembersRepositoring> members = parts.repositories.members;
    auto* calls = new TeamCallSession(repository, makeMeetRoom, noRoomToDrop,
                                      [members](QUuid userId) { return firstProfile(members, userId); }, store.get());
    store->calls = calls;

    QPointer<TeamChatStore> weak(store.get());
    calls->setUserId([weak] { return weak ? weak->userId() : std::nullopt; });
    calls->setWorkspaceId([weak] { return weak ? weak->workspaceId() : std::nullopt; });
    calls->setKnown([weak](QUuid userId) -> std::optional<Profile> {
        if (!weak) return std::nullopt;
        const std::optional<WorkspaceMember> member = weak->member(userId);
        return member ? member->profile : std::nullopt;
    });
    calls->setChannelName([weak](QUuid roomId) -> std::optional<QString> {
        if (!weak) return std::nullopt;
        for (const TeamChannel& room : std::as_const(weak->channels)) {
            if (room.id != roomId) continue;
            // The first room with the id decides; a direct room is named after its person.
            if (room.kind == QLatin1String("direct")) return std::nullopt;
            return room.name;
        }
        return std::nullopt;
    });
    calls->setAdmit([weak](const TeamCall& call) { return !weak || weak->admitCall(call); });
    ChatSounds* sounds = parts.sounds ? parts.sounds : &ChatSounds::shared();
    calls->setTap([sounds] { sounds->tap(); });
    calls->setHush([sounds] { sounds->stopRinger(); });
    return store;
}

}  // namespace velmora
