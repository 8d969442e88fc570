#include "shell/neighbours/team_chat_services.h"

namespace velmora {

std::optional<WorkspaceMember> TeamChatStore::member(std::optional<QUuid> userId) const {
    if (!userId) return std::nullopt;
    for (const WorkspaceMember& person : people) {
        if (person.userId == *userId) return person;
    }
    return std::nullopt;
}

// The ringing rules (focus, calls already on, "not now") come with team chat.
bool TeamChatStore::admitCall(const TeamCall&) const { return true; }

void TeamChatStore::setOpen(bool open) {
    if (isOpen_ == open) return;
    isOpen_ = open;
    emit isOpenChanged();
}

void TeamChatStore::setReachesAnywhere(bool reaches) {
    if (reachesAnywhere_ == reaches) return;
    reachesAnywhere_ = reaches;
    emit reachesAnywhereChanged();
}

void TeamChatStore::setCatchUpOffer(const std::optional<TeamCatchUpOffer>& offer) {
    if (catchUpOffer_ == offer) return;
    catchUpOffer_ = offer;
    emit catchUpOfferChanged();
}

void TeamChatStore::setCatchUp(CatchUp state) {
    if (catchUp_ == state) return;
    catchUp_ = state;
    emit catchUpChanged();
}

QCoro::Task<void> TeamChatStore::configure(std::optional<QUuid> userId, std::optional<QUuid> workspaceId) {
    const TeamChatIdentity next{userId, workspaceId};
    if (next == identity_ && configurations_ > 0) co_return;
    identity_ = next;
    ++configurations_;
    co_return;
}

QCoro::Task<void> TeamChatStore::select(QUuid roomId) {
    selected.append(roomId);
    co_return;
}

QCoro::Task<void> TeamChatStore::offerCatchUp(QDateTime since) {
    setCatchUpOffer(TeamCatchUpOffer{since, 0});
    co_return;
}

QCoro::Task<void> TeamChatStore::requestCatchUp(std::optional<QDateTime>) {
    setCatchUp(CatchUp::reading);
    co_return;
}

TeamChatDock& TeamChatDock::shared() {
    static TeamChatDock dock;
    return dock;
}

MessageSomeoneKeys& MessageSomeoneKeys::shared() {
    static MessageSomeoneKeys keys;
    return keys;
}

bool& messageSomeonePending() {
    static bool pending = false;
    return pending;
}

TeamCallCard& TeamCallCard::shared() {
    static TeamCallCard card;
    return card;
}

TeamCatchUpCard& TeamCatchUpCard::shared() {
    static TeamCatchUpCard card;
    return card;
}

}  // namespace velmora
