// Team chat against the local backend, with two people in one workspace: pages and counts at a
// read mark, searches for the pattern characters, waiting messages and arrivals, threads,
// files and room sounds, calls, pins, reactions, read marks, the busy check, and what a
// backend without a model answers.
#include <QJsonArray>

#include <gtest/gtest.h>

#include "backend/storage_client.h"
#include "foundation/calendar.h"
#include "repositories/team_chat_repository.h"
#include "repositories_live/live_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const QString kNoAi = u"AI is not configured on the local backend."_s;

struct TeamChatLive : test::LiveRepositories {
    test::Person member = test::Person::signUp();
    std::unique_ptr<SupabaseTeamChatRepository> mine;    // the owner's
    std::unique_ptr<SupabaseTeamChatRepository> theirs;  // the member's
    QUuid workspaceId;
    QUuid general;  // the room opening the workspace's chat makes
    QUuid direct;   // the owner's and the member's

    void SetUp() override {
        test::LiveRepositories::SetUp();
        if (IsSkipped()) return;
        test::addMember(owner, workspace, member);
        workspaceId = QUuid(workspace);
        mine = std::make_unique<SupabaseTeamChatRepository>(*owner.client);
        theirs = std::make_unique<SupabaseTeamChatRepository>(*member.client);
        ASSERT_TRUE(test::finish(mine->openWorkspaceRoom(workspaceId)));
        const QList<TeamChannel> rooms = test::finish(mine->workspaceChannels(workspaceId));
        ASSERT_EQ(rooms.size(), 1);
        general = rooms.first().id;
        direct = test::finish(mine->openDirect(workspaceId, member.id()));
    }

    QJsonValue rpc(const test::Person& who, const QString& name, const QJsonObject& params) {
        return test::rest(who.user.accessToken, "POST", u"/rest/v1/rpc/"_s + name, params);
    }
    // Posts as the store does; the posted message.
    TeamMessage post(const test::Person& who, QUuid roomId, const QString& body, QJsonObject more = {}) {
        more.insert(u"p_channel"_s, uuidUpper(roomId));
        more.insert(u"p_body"_s, body);
        return decodeJson<TeamMessage>(rpc(who, u"team_chat_post"_s, more));
    }
    // Rows only the backend writes (many at once, or with chosen times).
    QList<TeamMessage> insertMessages(const QJsonArray& rows) {
        return decodeJson<QList<TeamMessage>>(test::rest(test::serviceKey(), "POST", u"/rest/v1/team_chat_messages"_s, rows));
    }
    QJsonObject row(QUuid roomId, const test::Person& author, const QString& body, const QDateTime& at) {
        // Every row of one insert names the same keys.
        return {{u"channel_id"_s, uuidUpper(roomId)}, {u"author_id"_s, uuidUpper(author.id())}, {u"body"_s, body},
                {u"created_at"_s, formatBackendDateMillis(at)}, {u"thread_root_id"_s, QJsonValue::Null},
                {u"mentions"_s, QJsonArray()}, {u"ai_status"_s, QJsonValue::Null}};
    }
};

TEST_F(TeamChatLive, RoomsSectionsAndMembers) {
    EXPECT_FALSE(test::finish(mine->openWorkspaceRoom(std::nullopt)));
    EXPECT_FALSE(test::finish(mine->openWorkspaceRoom(QUuid::createUuid())));
    EXPECT_EQ(test::finish(theirs->openDirect(workspaceId, owner.id())), direct);

    const QList<TeamChannel> rooms = test::finish(theirs->workspaceChannels(workspaceId));
    ASSERT_EQ(rooms.size(), 2);
    const auto directRoom = std::find_if(rooms.begin(), rooms.end(), [&](const TeamChannel& c) { return c.id == direct; });
    ASSERT_NE(directRoom, rooms.end());
    EXPECT_TRUE(directRoom->isPrivate);
    EXPECT_EQ(directRoom->directPartner(member.id()), owner.id());
    test::rest(test::serviceKey(), "PATCH", u"/rest/v1/team_chat_channels?id=eq."_s + uuidUpper(general),
               QJsonObject{{u"archived_at"_s, u"2026-01-01T00:00:00Z"_s}});
    EXPECT_EQ(test::finish(mine->workspaceChannels(workspaceId)).size(), 1);
    EXPECT_EQ(test::finish(mine->allChannels()).size(), 1);
    test::rest(test::serviceKey(), "PATCH", u"/rest/v1/team_chat_channels?id=eq."_s + uuidUpper(general),
               QJsonObject{{u"archived_at"_s, QJsonValue::Null}});

    const QUuid later = test::finish(mine->saveSection(workspaceId, u"Later"_s, std::nullopt));
    const QUuid first = test::finish(mine->saveSection(workspaceId, u"First"_s, std::nullopt));
    EXPECT_EQ(test::finish(mine->saveSection(workspaceId, u"Soon"_s, later)), later);
    test::finish(mine->orderSections(workspaceId, {first, later}));
    const QList<TeamChatSection> sections = test::finish(theirs->workspaceSections(workspaceId));
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections[0].name, u"First"_s);
    EXPECT_EQ(sections[1].name, u"Soon"_s);
    test::finish(mine->setSection(general, first));
    const QList<TeamChannel> filed = test::finish(mine->workspaceChannels(workspaceId));
    EXPECT_EQ(std::count_if(filed.begin(), filed.end(), [&](const TeamChannel& c) { return c.sectionId == first; }), 1);
    test::finish(mine->setSection(general, std::nullopt));
    test::finish(mine->deleteSection(later));
    EXPECT_EQ(test::finish(mine->workspaceSections(workspaceId)).size(), 1);
    EXPECT_FALSE(test::failureOf(mine->setSection(general, QUuid::createUuid())).text().isEmpty());

    test::finish(mine->addMembers(general, {member.id(), owner.id()}));
    EXPECT_EQ(test::finish(mine->channelMembers(general)).size(), 2);
    test::finish(theirs->removeMember(general, member.id()));
    EXPECT_EQ(test::finish(mine->channelMembers(general)), QList<QUuid>{owner.id()});
    const AppError refused = test::failureOf(mine->addMembers(direct, {}));
    EXPECT_NE(refused.text().indexOf(u"keeps its two people"_s), -1) << refused.text().toStdString();

    const QHash<QUuid, QString> names = test::finish(mine->profileNames({owner.id(), member.id()}));
    EXPECT_EQ(names.value(member.id()), member.user.email);
    test::finish(theirs->setNotify(direct, u"mentions"_s));
    const QList<TeamChannelMember> memberships = test::finish(theirs->userMemberships(member.id()));
    const auto inDirect = std::find_if(memberships.begin(), memberships.end(), [&](const auto& m) { return m.channelId == direct; });
    ASSERT_NE(inDirect, memberships.end());
    EXPECT_EQ(inDirect->notify, u"mentions"_s);
    test::finish(theirs->setNotify(direct, std::nullopt));
}

TEST_F(TeamChatLive, PagesCountsAndSearches) {
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-1);
    QJsonArray rows;
    for (int i = 0; i < 250; ++i)
        rows.append(row(general, i % 2 ? owner : member, u"Message %1"_s.arg(i), start.addSecs(i * 10)));
    const QList<TeamMessage> posted = insertMessages(rows);
    ASSERT_EQ(posted.size(), 250);
    QJsonObject reply = row(general, member, u"In a thread"_s, start.addSecs(5000));
    reply.insert(u"thread_root_id"_s, uuidUpper(posted.last().id));
    reply.insert(u"mentions"_s, QJsonArray{uuidUpper(owner.id())});
    QJsonObject thinking = row(general, member, QString(), start.addSecs(5001));
    thinking.insert(u"thread_root_id"_s, uuidUpper(posted.last().id));
    thinking.insert(u"ai_status"_s, u"thinking"_s);
    insertMessages({reply, thinking});

    const QList<TeamMessage> page = test::finish(mine->latestMessages(general));
    ASSERT_EQ(page.size(), 200);
    EXPECT_EQ(page.first().body, u"Message 50"_s);
    EXPECT_EQ(page.last().body, u"Message 249"_s);  // the thread's replies are not on the room's page
    const QList<TeamMessage> between = test::finish(mine->messagesBetween(general, posted[10].createdAt, posted[20].createdAt, 2000));
    ASSERT_EQ(between.size(), 10);
    EXPECT_EQ(between.first().id, posted[10].id);

    // Read up to message 239 (exactly at its time): ten after it, five of them the member's.
    const QDateTime mark = posted[239].createdAt;
    EXPECT_EQ(test::finish(mine->unreadCount(general, owner.id(), mark)), 5 + 1);  // the thread reply counts
    EXPECT_EQ(test::finish(mine->unreadCount(general, owner.id(), std::nullopt)), 125 + 1);
    EXPECT_EQ(test::finish(mine->mentionCount(general, owner.id(), mark)), 1);
    EXPECT_EQ(test::finish(mine->mentionCount(general, member.id(), std::nullopt)), 0);

    insertMessages({row(general, member, u"50% off"_s, start), row(general, member, u"50 percent"_s, start),
                    row(general, member, u"snake_case"_s, start), row(general, member, u"snakeXcase"_s, start),
                    row(general, member, u"C:\\Temp"_s, start), row(general, member, u"C:Temp"_s, start),
                    row(general, member, u"see https://example.com"_s, start)});
    struct Case {
        QString text;
        QStringList bodies;
    };
    for (const Case& c : std::vector<Case>{{u"%"_s, {u"50% off"_s}},
                                           {u"E_C"_s, {u"snake_case"_s}},
                                           {u"\\"_s, {u"C:\\Temp"_s}},
                                           {u"  \n"_s, {}}}) {
        QStringList found;
        for (const TeamMessage& m : test::finish(theirs->searchMessages(c.text, {general, direct}))) found.append(m.body);
        EXPECT_EQ(found, c.bodies) << c.text.toStdString();
    }
    const TeamRoomSearchLists blank = test::finish(mine->searchRoom(general, u" "_s));
    EXPECT_TRUE(blank.matches.isEmpty());
    EXPECT_TRUE(blank.files.isEmpty());
    ASSERT_EQ(blank.links.size(), 1);
    EXPECT_EQ(test::finish(mine->searchRoom(general, u"in a THREAD"_s)).matches.size(), 1);
}

TEST_F(TeamChatLive, WaitingMessagesArrivalsThreadsAndLastMessages) {
    const QDateTime tomorrow = QDateTime::currentDateTimeUtc().addDays(1);
    const TeamMessage waiting =
        post(member, general, u"Tomorrow"_s, {{u"p_send_at"_s, formatBackendDateMillis(tomorrow)}});
    const TeamMessage sooner =
        post(member, general, u"Sooner"_s, {{u"p_send_at"_s, formatBackendDateMillis(tomorrow.addSecs(-3600))}});
    QList<TeamMessage> waitingList = test::finish(theirs->waitingMessages(member.id()));
    ASSERT_EQ(waitingList.size(), 2);
    EXPECT_EQ(waitingList.first().id, sooner.id);
    EXPECT_TRUE(test::finish(mine->waitingMessages(member.id())).isEmpty()) << "waiting messages stay their author's";
    const QDateTime later = tomorrow.addDays(1);
    EXPECT_EQ(test::finish(theirs->rescheduleMessage(waiting.id, later)).deliverAt, later);

    // Sent now: written before `since`, arriving after it.
    const QDateTime since = sooner.createdAt;
    const TeamMessage sent = test::finish(theirs->sendMessageNow(sooner.id));
    EXPECT_TRUE(sent.releasedAt.has_value());
    const TeamMessage own = post(owner, general, u"Mine"_s);
    const QList<TeamMessage> arrived = test::finish(mine->arrivals({general, direct}, since, owner.id()));
    ASSERT_EQ(arrived.size(), 1);
    EXPECT_EQ(arrived.first().id, sooner.id);
    EXPECT_EQ(test::finish(theirs->waitingMessages(member.id())).size(), 1);

    const TeamMessage root = post(owner, general, u"Thread root"_s);
    const TeamMessage otherRoot = post(member, general, u"Their root"_s);
    const TeamMessage quietRoot = post(member, general, u"Nobody answers"_s);
    post(member, general, u"A reply"_s, {{u"p_thread"_s, uuidUpper(root.id)}});
    const TeamMessage dropped = post(owner, general, u"Dropped"_s, {{u"p_thread"_s, uuidUpper(otherRoot.id)}});
    test::finish(mine->deleteMessage(dropped.id));
    EXPECT_EQ(test::finish(mine->joinedThreads({root.id, otherRoot.id, quietRoot.id}, owner.id())), QSet<QUuid>{root.id});
    EXPECT_EQ(test::finish(theirs->joinedThreads({root.id, otherRoot.id}, member.id())), (QSet<QUuid>{root.id, otherRoot.id}));
    EXPECT_EQ(test::finish(mine->repliesInThread(root.id)).size(), 1);
    const QList<TeamMessage> light = test::finish(mine->threadRepliesInRoom(general));
    ASSERT_EQ(light.size(), 1);
    EXPECT_TRUE(light.first().body.isEmpty());
    EXPECT_EQ(light.first().threadRootId, root.id);
    EXPECT_TRUE(test::finish(mine->threadRepliesInRoom(direct)).isEmpty());
    EXPECT_EQ(test::finish(mine->messagesWithIds({own.id, dropped.id, QUuid::createUuid()})).size(), 1);

    post(member, direct, u"Hello you"_s);
    const QList<TeamLastMessage> last = test::finish(mine->lastMessagePerRoom({general, direct}));
    ASSERT_EQ(last.size(), 2);
    for (const TeamLastMessage& m : last) {
        EXPECT_EQ(m.files, 0);
        EXPECT_EQ(m.body, m.channelId == direct ? u"Hello you"_s : u"A reply"_s);
    }
}

TEST_F(TeamChatLive, FilesAndRoomSounds) {
    const QByteArray sound("fake caf sound");
    const QString path = test::finish(mine->setRoomSound(general, sound, u"Chime"_s));
    EXPECT_TRUE(path.startsWith(uuidLower(general) + u'/'));
    const QList<TeamChannel> seen = test::finish(theirs->workspaceChannels(workspaceId));
    const auto withSound = std::find_if(seen.begin(), seen.end(), [&](const TeamChannel& c) { return c.id == general; });
    ASSERT_NE(withSound, seen.end());
    EXPECT_EQ(withSound->soundPath, path);
    EXPECT_EQ(withSound->soundName, u"Chime"_s);
    EXPECT_EQ(test::finish(theirs->downloadSound(path)), sound);
    EXPECT_NE(test::finish(mine->setRoomSound(general, sound, u"Chime"_s)), path);
    test::finish(mine->clearRoomSound(general));
    const QList<TeamChannel> rooms = test::finish(mine->workspaceChannels(workspaceId));
    EXPECT_FALSE(std::any_of(rooms.begin(), rooms.end(), [](const TeamChannel& c) { return c.soundPath || c.soundName; }));

    // A file of the room, and one under a room nobody here may read.
    const QString file = uuidLower(general) + u'/' + uuidLower(owner.id()) + u"/plan.txt"_s;
    const StorageBucket files = owner.client->storage().from(u"team-chat-files"_s);
    test::finish(files.upload(file, "the plan", {.contentType = u"text/plain"_s}));
    const QString elsewhere = uuidLower(QUuid::createUuid()) + u"/x/secret.txt"_s;
    const QHash<QString, QUrl> urls = test::finish(theirs->signedFileURLs({file, elsewhere, file}));
    EXPECT_EQ(urls.keys(), QStringList{file});
    test::finish(mine->removeFiles({file}));
    EXPECT_TRUE(test::finish(theirs->signedFileURLs({file})).isEmpty());
}

TEST_F(TeamChatLive, CallsPinsReactionsAndReadMarks) {
    const TeamCall ringing = test::finish(mine->startCall(direct, false));
    EXPECT_EQ(ringing.status, u"ringing"_s);
    EXPECT_EQ(ringing.calleeId, member.id());
    const TeamCall accepted = test::finish(theirs->answerCall(ringing.id, u"accept"_s));
    EXPECT_EQ(accepted.status, u"accepted"_s);
    EXPECT_TRUE(accepted.answeredAt.has_value());
    const TeamCall over = test::finish(mine->markCallOver(ringing.id));
    EXPECT_TRUE(over.endedAt.has_value());
    test::finish(mine->noteCallRecording(ringing.id, QUuid::createUuid()));
    const TeamCall unanswered = test::finish(mine->startCall(direct, true));
    EXPECT_EQ(unanswered.urgent, true);
    EXPECT_EQ(test::finish(mine->endCall(unanswered.id, u"cancelled"_s)).status, u"cancelled"_s);
    EXPECT_EQ(test::finish(mine->urgentLeft()), 2);
    const QList<TeamCall> recent = test::finish(theirs->recentCalls());
    ASSERT_EQ(recent.size(), 2);
    EXPECT_EQ(recent.first().id, unanswered.id);
    test::finish(mine->addMembers(general, {member.id()}));
    const QList<TeamCall> group = test::finish(mine->startGroupCall(general));
    ASSERT_EQ(group.size(), 1);
    EXPECT_TRUE(group.first().groupId.has_value());

    const TeamMessage message = post(member, general, u"Pin me"_s);
    EXPECT_TRUE(test::finish(mine->togglePin(message.id)));
    const QList<TeamPin> pinned = test::finish(theirs->pins(general));
    ASSERT_EQ(pinned.size(), 1);
    EXPECT_EQ(pinned.first().pinnedBy, owner.id());
    EXPECT_FALSE(test::finish(mine->togglePin(message.id)));
    EXPECT_TRUE(test::finish(theirs->pins(general)).isEmpty());

    EXPECT_TRUE(test::finish(mine->react(message.id, u"👍"_s)));
    EXPECT_TRUE(test::finish(theirs->react(message.id, u"🎉"_s)));
    QList<TeamReaction> reactions = test::finish(theirs->roomReactions(general));
    ASSERT_EQ(reactions.size(), 2);
    EXPECT_EQ(reactions.first().emoji, u"👍"_s);
    EXPECT_FALSE(test::finish(mine->react(message.id, u"👍"_s)));
    EXPECT_EQ(test::finish(theirs->roomReactions(general)).size(), 1);

    const TeamMessage edited = test::finish(theirs->editMessage(message.id, u"Pinned, edited"_s));
    EXPECT_EQ(edited.body, u"Pinned, edited"_s);
    EXPECT_TRUE(edited.editedAt.has_value());
    EXPECT_FALSE(test::failureOf(mine->editMessage(message.id, u"Not mine"_s)).text().isEmpty());
    const QUuid task = test::finish(mine->messagesToTask({message.id}, u"Follow up"_s));
    EXPECT_EQ(test::finish(mine->messagesWithIds({message.id})).first().taskId, task);
    const QUuid entry = test::finish(mine->messagesToKnowledge({message.id}, u"What we said"_s, u"note"_s));
    EXPECT_EQ(test::finish(mine->messagesWithIds({message.id})).first().knowledgeId, entry);
    EXPECT_FALSE(test::failureOf(mine->messagesToTask({}, u"Nothing"_s)).text().isEmpty());

    test::finish(mine->markRead(general));
    auto markOf = [&](const QUuid& who) {
        for (const TeamChannelMember& m : test::finish(theirs->readMarks(general)))
            if (m.userId == who) return m.lastReadAt;
        return std::optional<QDateTime>();
    };
    ASSERT_TRUE(markOf(owner.id()).has_value());
    EXPECT_GE(*markOf(owner.id()), message.createdAt);
    test::finish(mine->markUnread(message.id));
    EXPECT_LE(*markOf(owner.id()), message.createdAt);  // a microsecond before it
    EXPECT_EQ(test::finish(mine->unreadCount(general, owner.id(), markOf(owner.id()))), 1);
    test::finish(mine->markDeviceSeen(u"mac"_s));
}

TEST_F(TeamChatLive, BusyStatePresenceAndTheStartOfADay) {
    const QDateTime until = QDateTime::currentDateTimeUtc().addSecs(3600);
    EXPECT_EQ(rpc(member, u"presence_set"_s, {{u"p_state"_s, u"focus"_s}, {u"p_until"_s, formatBackendDateMillis(until)}}),
              QJsonValue(true));
    const QList<TeamPresence> presence = test::finish(mine->presenceNow());
    ASSERT_EQ(presence.size(), 1);
    EXPECT_EQ(presence.first().userId, member.id());

    const CallBusy busy = test::finish(mine->busyState(direct));
    EXPECT_EQ(busy.state, u"focus"_s);
    ASSERT_TRUE(busy.until.has_value());
    EXPECT_LE(qAbs(busy.until->msecsTo(until)), 1);
    EXPECT_EQ(busy.name, member.user.email);
    EXPECT_EQ(busy.urgentLeft, 3);
    EXPECT_EQ(test::finish(mine->busyState(general)), (CallBusy{.name = u"They"_s, .urgentLeft = 3}));
    const test::Person stranger = test::Person::signUp();
    const AppError hidden = test::failureOf(SupabaseTeamChatRepository(*stranger.client).busyState(direct));
    EXPECT_EQ(hidden.kind(), AppError::Kind::server);
    EXPECT_EQ(hidden.text(), u"Room not found."_s);

    const QDateTime day(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
    const QDateTime startOf = test::finish(mine->startOfDay(member.id(), day));
    EXPECT_EQ(startOf.date(), day.toTimeZone(Calendar::current().timeZone()).date());
    EXPECT_GT(test::finish(mine->startOfDay(member.id(), std::nullopt)), QDateTime::currentDateTimeUtc());
    EXPECT_FALSE(test::failureOf(SupabaseTeamChatRepository(*stranger.client).startOfDay(member.id(), day)).text().isEmpty());
}

TEST_F(TeamChatLive, WhatNeedsAModelIsRefused) {
    const TeamMessage question = post(member, general, u"@Ada what did we decide?"_s);
    const AppError asked = test::failureOf(theirs->askAi(question.id));
    EXPECT_NE(asked.text().indexOf(kNoAi), -1) << asked.text().toStdString();
    EXPECT_EQ(test::finish(mine->threadRepliesInRoom(general)).size(), 0);
    EXPECT_EQ(test::finish(mine->latestMessages(general)).size(), 1) << "no reply was opened";
    const test::Person stranger = test::Person::signUp();
    const AppError notTheirs = test::failureOf(SupabaseTeamChatRepository(*stranger.client).askAi(question.id));
    EXPECT_EQ(notTheirs.text().indexOf(kNoAi), -1) << "the message is checked first";

    EXPECT_EQ(test::failureOf(mine->catchUp(QDateTime::currentDateTimeUtc().addDays(-1), workspaceId)).text(), kNoAi);
    EXPECT_EQ(test::failureOf(mine->findInRoom(general, u"the decision"_s, workspaceId)).text(), kNoAi);
    test::SessionClient signedIn(owner);
    SupabaseTeamChatRepository streaming(*signedIn.client);
    AiChatEventStream answer = streaming.streamAiAnswer(question.id);
    EXPECT_EQ(test::failureOf(answer.next()).text(), kNoAi);

    const TeamNewSince fresh = test::finish(mine->newSince(question.createdAt.addSecs(-1)));
    EXPECT_EQ(fresh.rooms, 1);
    EXPECT_EQ(fresh.messages, 1);
    EXPECT_EQ(test::finish(mine->newSince(QDateTime::currentDateTimeUtc().addSecs(60))), TeamNewSince{});
}

}  // namespace
}  // namespace velmora
