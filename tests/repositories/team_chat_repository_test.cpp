// Team chat's requests as they go out: columns, filters and or-groups, counts, null "p_" keys,
// the case of ids, what empty inputs send, and how the busy check, the start of a day and the
// searches read their answers.
#include <QTimeZone>

#include <gtest/gtest.h>

#include "foundation/calendar.h"
#include "foundation/uuid_source.h"
#include "repositories/repository_test_support.h"
#include "repositories/signed_in_client.h"
#include "repositories/team_chat_repository.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const QUuid room = QUuid::fromString(u"{aaaaaaaa-0000-4000-8000-00000000000a}"_s);
const QUuid user = QUuid::fromString(u"{bbbbbbbb-0000-4000-8000-00000000000b}"_s);
const QUuid other = QUuid::fromString(u"{cccccccc-0000-4000-8000-00000000000c}"_s);
const QUuid workspace = QUuid::fromString(u"{dddddddd-0000-4000-8000-00000000000d}"_s);
const QString ROOM = uuidUpper(room);
const QString USER = uuidUpper(user);
const QString OTHER = uuidUpper(other);
const QDateTime moment(QDate(2026, 1, 31), QTime(9, 5, 0, 250), Qt::UTC);

QString columns(const QString& list) { return cleanSelect(list); }
const QString MESSAGES = columns(SupabaseTeamChatRepository::messageColumns());

QByteArray messageRows(int count) {
    QJsonArray rows;
    for (int i = 0; i < count; ++i)
        rows.append(QJsonObject{{u"id"_s, uuidUpper(QUuid::createUuidV5(room, QString::number(i)))},
                                {u"channel_id"_s, ROOM},
                                {u"body"_s, QString::number(i)},
                                {u"created_at"_s, formatBackendDateMillis(moment.addSecs(-i))}});
    return QJsonDocument(rows).toJson(QJsonDocument::Compact);
}

QByteArray refusal(const char* message, int code = 500) {
    return QByteArray(R"({"code":"XX)") + QByteArray::number(code) + R"(","message":")" + message + R"("})";
}

struct TeamChatRequests : test::RepositoryHarness {
    SupabaseTeamChatRepository chat{rc.client};

    QJsonObject body(qsizetype i) const { return test::bodyOf(requests().at(i)).toObject(); }
    QByteArray prefer(qsizetype i) const { return requests().at(i).header("Prefer"); }
};

TEST_F(TeamChatRequests, RoomsSectionsAndMembers) {
    reply("true");
    EXPECT_TRUE(test::finish(chat.openWorkspaceRoom(workspace)));
    for (const QByteArray answer : {"null", "false"}) {
        reply(answer);
        EXPECT_FALSE(test::finish(chat.openWorkspaceRoom(std::nullopt)));
    }
    refuse();
    EXPECT_FALSE(test::finish(chat.openWorkspaceRoom(workspace)));
    rc.transport->enqueueFailure(TransportError(TransportError::Kind::other, u"offline"_s));
    EXPECT_FALSE(test::finish(chat.openWorkspaceRoom(workspace)));
    EXPECT_EQ(body(0), (QJsonObject{{u"p_workspace"_s, uuidUpper(workspace)}}));
    EXPECT_EQ(body(1), (QJsonObject{{u"p_workspace"_s, QJsonValue::Null}}));
    rc.transport->clear();

    const QString CHANNELS = columns(SupabaseTeamChatRepository::channelColumns());
    test::finish(chat.workspaceChannels(workspace));
    test::finish(chat.allChannels());
    test::finish(chat.userMemberships(user));
    test::finish(chat.workspaceSections(workspace));
    EXPECT_EQ(lines(), (QStringList{
                           u"GET team_chat_channels?select="_s + CHANNELS + u"&workspace_id=eq."_s + uuidUpper(workspace) +
                               u"&archived_at=is.null"_s,
                           u"GET team_chat_channels?select="_s + CHANNELS + u"&archived_at=is.null"_s,
                           u"GET team_chat_members?select=channel_id,user_id,last_read_at,notify&user_id=eq."_s + USER,
                           u"GET team_chat_sections?select=id,workspace_id,name,position&workspace_id=eq."_s +
                               uuidUpper(workspace) + u"&order=position.asc.nullslast"_s,
                       }));
    rc.transport->clear();

    const QByteArray sectionId = "\"" + uuidUpper(other).toUtf8() + "\"";
    reply(sectionId);
    EXPECT_EQ(test::finish(chat.saveSection(workspace, u" Launch "_s, std::nullopt)), other);
    test::finish(chat.setSection(room, std::nullopt));
    test::finish(chat.orderSections(workspace, {}));
    test::finish(chat.addMembers(room, {}));
    test::finish(chat.removeMember(room, other));
    EXPECT_EQ(lines(), (QStringList{u"POST rpc/team_chat_save_section"_s, u"POST rpc/team_chat_set_section"_s,
                                    u"POST rpc/team_chat_order_sections"_s, u"POST rpc/team_chat_add_members"_s,
                                    u"POST rpc/team_chat_remove_member"_s}));
    EXPECT_EQ(body(0), (QJsonObject{{u"p_workspace"_s, uuidUpper(workspace)}, {u"p_name"_s, u" Launch "_s},
                                    {u"p_section"_s, QJsonValue::Null}}));
    EXPECT_EQ(body(1), (QJsonObject{{u"p_channel"_s, ROOM}, {u"p_section"_s, QJsonValue::Null}}));
    EXPECT_EQ(body(2), (QJsonObject{{u"p_workspace"_s, uuidUpper(workspace)}, {u"p_sections"_s, QJsonArray()}}));
    EXPECT_EQ(body(3), (QJsonObject{{u"p_channel"_s, ROOM}, {u"p_users"_s, QJsonArray()}}));
    EXPECT_EQ(body(4), (QJsonObject{{u"p_channel"_s, ROOM}, {u"p_user"_s, OTHER}}));

    refuse("P0002", 404);
    EXPECT_EQ(test::failureOf(chat.openDirect(workspace, other)).text(), u"[P0002] refused"_s);
}

TEST_F(TeamChatRequests, ProfileNamesPreferTheFullName) {
    EXPECT_TRUE(test::finish(chat.profileNames({})).isEmpty());
    EXPECT_TRUE(requests().isEmpty());
    reply(QByteArray(R"([{"id":")") + USER.toUtf8() + R"(","full_name":"Ann","email":"ann@x.com"},
        {"id":")" + OTHER.toUtf8() + R"(","full_name":"","email":"bo@x.com"},
        {"id":")" + uuidUpper(room).toUtf8() + R"(","full_name":null,"email":null},
        {"id":")" + uuidUpper(workspace).toUtf8() + R"(","full_name":" ","email":"sp@x.com"},
        {"id":")" + USER.toUtf8() + R"(","full_name":"Second","email":null}])");
    const QHash<QUuid, QString> names = test::finish(chat.profileNames({user, other, room, workspace}));
    EXPECT_EQ(names, (QHash<QUuid, QString>{{user, u"Ann"_s}, {other, u"bo@x.com"_s}, {workspace, u" "_s}}));
    EXPECT_EQ(lines().first(), u"GET profiles?select=id,full_name,email&id=in.("_s + USER + u',' + OTHER + u',' +
                                   uuidUpper(room) + u',' + uuidUpper(workspace) + u')');
}

TEST_F(TeamChatRequests, PagesAndCounts) {
    reply(messageRows(3));
    const QList<TeamMessage> page = test::finish(chat.latestMessages(room));
    ASSERT_EQ(page.size(), 3);
    EXPECT_EQ(page.first().body, u"2"_s);  // reversed: oldest first
    test::finish(chat.messagesBetween(room, moment.addDays(-1), moment, 2000));

    rc.transport->enqueue(200, {}, {{"Content-Range", "*/7"}});
    EXPECT_EQ(test::finish(chat.unreadCount(room, user, moment)), 7);
    reply({});  // no count at all
    EXPECT_EQ(test::finish(chat.mentionCount(room, user, std::nullopt)), 0);

    const QString shownInRoom = u"select="_s + MESSAGES + u"&deleted_at=is.null&channel_id=eq."_s + ROOM;
    EXPECT_EQ(lines(), (QStringList{
                           u"GET team_chat_messages?"_s + shownInRoom +
                               u"&thread_root_id=is.null&order=created_at.desc.nullslast&limit=200"_s,
                           u"GET team_chat_messages?"_s + shownInRoom +
                               u"&thread_root_id=is.null&created_at=gte.2026-01-30T09:05:00.250Z"
                               "&created_at=lt.2026-01-31T09:05:00.250Z&order=created_at.asc.nullslast&limit=2000"_s,
                           u"HEAD team_chat_messages?select=id&channel_id=eq."_s + ROOM + u"&author_id=neq."_s + USER +
                               u"&deleted_at=is.null&or=(ai_status.is.null,ai_status.neq.thinking)"
                               "&created_at=gt.2026-01-31T09:05:00.250Z"_s,
                           u"HEAD team_chat_messages?select=id&channel_id=eq."_s + ROOM + u"&author_id=neq."_s + USER +
                               u"&deleted_at=is.null&mentions=cs.{"_s + USER + u'}',
                       }));
    EXPECT_EQ(prefer(2), "count=exact");
    EXPECT_EQ(prefer(3), "count=exact");
}

TEST_F(TeamChatRequests, SearchesEscapeTheirPatternAndSkipBlankText) {
    EXPECT_EQ(SupabaseTeamChatRepository::likePatternEscape(u"50%_a\\b"_s), u"*50\\%\\_a\\\\b*"_s);
    EXPECT_TRUE(test::finish(chat.searchMessages(u" \n "_s, {room})).isEmpty());
    EXPECT_TRUE(test::finish(chat.searchMessages(u"plan"_s, {})).isEmpty());
    EXPECT_TRUE(test::finish(chat.fileMessages({})).isEmpty());
    EXPECT_TRUE(requests().isEmpty());

    test::finish(chat.searchMessages(u" 10% \n"_s, {room, other}));
    test::finish(chat.fileMessages({room}));
    const QString shown = u"GET team_chat_messages?select="_s + MESSAGES + u"&deleted_at=is.null"_s;
    EXPECT_EQ(lines(), (QStringList{
                           shown + u"&channel_id=in.("_s + ROOM + u',' + OTHER +
                               u")&body=ilike.*10\\%*&order=created_at.desc.nullslast&limit=40"_s,
                           shown + u"&channel_id=in.("_s + ROOM + u")&attachments=neq.[]&order=created_at.desc.nullslast&limit=300"_s,
                       }));
    rc.transport->clear();

    // A blank text still reads the room's files and links.
    reply(messageRows(1));
    reply(messageRows(2));
    const TeamRoomSearchLists blank = test::finish(chat.searchRoom(room, u"  "_s));
    EXPECT_EQ(blank.matches.size(), 0);
    EXPECT_EQ(blank.files.size(), 1);
    EXPECT_EQ(blank.links.size(), 2);
    const QString inRoom = shown + u"&channel_id=eq."_s + ROOM;
    EXPECT_EQ(lines(), (QStringList{
                           inRoom + u"&attachments=neq.[]&order=created_at.desc.nullslast&limit=300"_s,
                           inRoom + u"&or=(body.ilike.*://*,body.ilike.*www.*)&order=created_at.desc.nullslast&limit=300"_s,
                       }));
    rc.transport->clear();

    test::finish(chat.searchRoom(room, u"a_b"_s));
    EXPECT_EQ(lines().first(), inRoom + u"&body=ilike.*a\\_b*&order=created_at.desc.nullslast&limit=100"_s);
}

TEST_F(TeamChatRequests, ARoomSearchThrowsTheFirstFailureInItsOrder) {
    struct Case {
        const char* name;
        QList<std::pair<int, QByteArray>> replies;  // matches, files, links
        QString failure;
    };
    const std::vector<Case> cases{
        {"files fail", {{200, "[]"}, {500, refusal("files")}, {200, "[]"}}, u"[XX500] files"_s},
        {"files and links fail", {{200, "[]"}, {500, refusal("files")}, {500, refusal("links")}}, u"[XX500] files"_s},
        {"matches and links fail", {{500, refusal("matches")}, {200, "[]"}, {500, refusal("links")}}, u"[XX500] matches"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [status, body] : c.replies) rc.transport->enqueue(status, body);
        EXPECT_EQ(test::failureOf(chat.searchRoom(room, u"plan"_s)).text(), c.failure);
        test::drain();
    }
}

TEST_F(TeamChatRequests, WaitingArrivalsAndThreads) {
    EXPECT_TRUE(test::finish(chat.arrivals({}, moment, user)).isEmpty());
    EXPECT_TRUE(test::finish(chat.joinedThreads({}, user)).isEmpty());
    EXPECT_TRUE(test::finish(chat.messagesWithIds({})).isEmpty());
    EXPECT_TRUE(test::finish(chat.lastMessagePerRoom({})).isEmpty());
    test::finish(chat.removeFiles({}));
    EXPECT_TRUE(test::finish(chat.signedFileURLs({})).isEmpty());
    EXPECT_TRUE(requests().isEmpty());

    test::finish(chat.waitingMessages(user));
    test::finish(chat.arrivals({room, other}, moment, user));
    reply(QByteArray(R"([{"id":")") + ROOM.toUtf8() + R"(","thread_root_id":null}])");
    reply(QByteArray(R"([{"id":")") + USER.toUtf8() + R"(","thread_root_id":")" + OTHER.toUtf8() + R"("}])");
    EXPECT_EQ(test::finish(chat.joinedThreads({room, other}, user)), (QSet<QUuid>{room, other}));
    test::finish(chat.repliesInThread(room));
    test::finish(chat.threadRepliesInRoom(room));
    test::finish(chat.lastMessagePerRoom({other, room}));
    const QString full = u"GET team_chat_messages?select="_s + MESSAGES;
    const QString now = u"2025-03-01T09:30:00.250Z"_s;
    const QString since = u"2026-01-31T09:05:00.250Z"_s;
    EXPECT_EQ(lines(), (QStringList{
                           full + u"&author_id=eq."_s + USER +
                               u"&scheduled=eq.true&released_at=is.null&held_for=is.null&deleted_at=is.null&deliver_at=gt."_s +
                               now + u"&order=deliver_at.asc.nullslast&limit=100"_s,
                           full + u"&channel_id=in.("_s + ROOM + u',' + OTHER + u")&author_id=neq."_s + USER +
                               u"&deleted_at=is.null&or=(created_at.gt."_s + since + u",deliver_at.gt."_s + since +
                               u",released_at.gt."_s + since + u")&order=created_at.asc.nullslast&limit=40"_s,
                           u"GET team_chat_messages?select=id,thread_root_id&id=in.("_s + ROOM + u',' + OTHER +
                               u")&author_id=eq."_s + USER,
                           u"GET team_chat_messages?select=id,thread_root_id&thread_root_id=in.("_s + ROOM + u',' + OTHER +
                               u")&author_id=eq."_s + USER + u"&deleted_at=is.null&limit=200"_s,
                           full + u"&deleted_at=is.null&thread_root_id=eq."_s + ROOM +
                               u"&order=created_at.asc.nullslast&limit=500"_s,
                           u"GET team_chat_messages?select="_s + columns(SupabaseTeamChatRepository::threadReplyColumns()) +
                               u"&channel_id=eq."_s + ROOM + u"&thread_root_id=not.is.null&deleted_at=is.null&limit=1000"_s,
                           u"POST rpc/team_chat_last_messages"_s,
                       }));
    EXPECT_EQ(body(6), (QJsonObject{{u"p_channels"_s, QJsonArray{OTHER, ROOM}}}));
}

TEST_F(TeamChatRequests, FilesAndRoomSounds) {
    const QUuid soundId = QUuid::fromString(u"{eeeeeeee-0000-4000-8000-00000000000e}"_s);
    SequenceUuidSource ids({soundId});
    ScopedUuidSource scopedIds(ids);
    reply(R"({"Key":"team-chat-sounds/x"})");
    const QString path = test::finish(chat.setRoomSound(room, "caf bytes", u"Chime"_s));
    EXPECT_EQ(path, uuidLower(room) + u'/' + uuidLower(soundId) + u".caf"_s);
    const HttpRequest& upload = requests().at(0);
    EXPECT_EQ(test::requestLine(upload), u"POST storage:object/team-chat-sounds/"_s + path);
    EXPECT_EQ(upload.header("Content-Type"), "audio/x-caf");
    EXPECT_EQ(upload.header("x-upsert"), "false");
    EXPECT_EQ(upload.header("cache-control"), "max-age=3600");
    EXPECT_EQ(upload.body, "caf bytes");
    EXPECT_EQ(body(1), (QJsonObject{{u"p_channel"_s, ROOM}, {u"p_path"_s, path}, {u"p_name"_s, u"Chime"_s}}));

    refuse("42501", 403);
    EXPECT_FALSE(test::failureOf(chat.setRoomSound(room, "x", u"Chime"_s)).text().isEmpty());
    EXPECT_EQ(requests().size(), 3) << "no procedure after a failed upload";

    test::finish(chat.clearRoomSound(room));
    EXPECT_EQ(body(3), (QJsonObject{{u"p_channel"_s, ROOM}, {u"p_path"_s, QJsonValue::Null}}));
    rc.transport->clear();

    reply(R"({"signedURL":"/object/sign/team-chat-files/r/a.pdf?token=t"})");
    const QHash<QString, QUrl> urls = test::finish(chat.signedFileURLs({u"r/a.pdf"_s, u"r/a.pdf"_s}));
    EXPECT_EQ(lines(), QStringList{u"POST storage:object/sign/team-chat-files/r/a.pdf"_s});
    EXPECT_EQ(body(0), (QJsonObject{{u"expiresIn"_s, 3600}}));
    EXPECT_EQ(urls.value(u"r/a.pdf"_s).path(), u"/storage/v1/object/sign/team-chat-files/r/a.pdf"_s);
}

TEST_F(TeamChatRequests, StorageFileNames) {
    const std::vector<std::pair<QString, QString>> names{
        {u"Report.final.PDF"_s, u"Report-final.PDF"_s},
        {u"résumé.docx"_s, u"resume.docx"_s},
        {u".env"_s, u"env"_s},
        {u"日本語.txt"_s, u"file.txt"_s},
        {u"notes."_s, u"notes"_s},
        {u"a--b c.txt"_s, u"a--b-c.txt"_s},
        {u"archive.tar.gz"_s, u"archive-tar.gz"_s},
        {QString(), u"file"_s},
        {QString(100, u'x'), QString(80, u'x')},
        {u"clip.abcdefghijklmnopqrst"_s, u"clip.abcdefghijklmno"_s},
        {QString(79, u'x') + u" y.txt"_s, QString(79, u'x') + u".txt"_s},
        {u"Ünïcødé ñame!.md"_s, u"Unic-de-name.md"_s},
    };
    for (const auto& [name, stored] : names) EXPECT_EQ(SupabaseTeamChatRepository::storageFileName(name), stored) << name.toStdString();
}

TEST_F(TeamChatRequests, CallsPinsAndPresence) {
    const QByteArray call = QByteArray(R"({"id":")") + OTHER.toUtf8() + R"(","channel_id":")" + ROOM.toUtf8() +
                            R"(","caller_id":")" + USER.toUtf8() + R"(","callee_id":")" + OTHER.toUtf8() +
                            R"(","status":"ringing","created_at":"2026-01-31T09:05:00Z"})";
    reply(call);
    EXPECT_EQ(test::finish(chat.startCall(room, true)).status, u"ringing"_s);
    reply("[]");
    EXPECT_TRUE(test::finish(chat.startGroupCall(room)).isEmpty());
    reply(call);
    test::finish(chat.answerCall(other, u"accept"_s));
    reply("[" + call + "," + call + "]");
    EXPECT_EQ(test::failureOf(chat.endCall(other, u"missed"_s)).kind(), AppError::Kind::decoding) << "two calls for one";
    test::finish(chat.recentCalls());
    test::finish(chat.pins(room));
    reply("true");
    EXPECT_TRUE(test::finish(chat.togglePin(other)));
    test::finish(chat.setNotify(room, std::nullopt));
    reply("2");
    EXPECT_EQ(test::finish(chat.urgentLeft()), 2);
    test::finish(chat.presenceNow());
    EXPECT_EQ(lines(), (QStringList{
                           u"POST rpc/team_chat_call_start"_s, u"POST rpc/team_chat_call_start_group"_s,
                           u"POST rpc/team_chat_call_answer"_s, u"POST rpc/team_chat_call_end"_s,
                           u"GET team_chat_calls?select="_s + columns(SupabaseTeamChatRepository::callColumns()) +
                               u"&created_at=gte.2025-03-01T08:58:00.250Z&order=created_at.desc.nullslast&limit=40"_s,
                           u"GET team_chat_pins?select=id,message_id,pinned_by,created_at&channel_id=eq."_s + ROOM +
                               u"&order=created_at.desc.nullslast"_s,
                           u"POST rpc/team_chat_pin"_s, u"POST rpc/team_chat_set_notify"_s, u"POST rpc/team_chat_urgent_left"_s,
                           u"GET presence_now?select=user_id,state,until,task_id"_s,
                       }));
    EXPECT_EQ(body(0), (QJsonObject{{u"p_room"_s, ROOM}, {u"p_urgent"_s, true}}));
    EXPECT_EQ(body(2), (QJsonObject{{u"p_call"_s, OTHER}, {u"p_answer"_s, u"accept"_s}}));
    EXPECT_EQ(body(7), (QJsonObject{{u"p_channel"_s, ROOM}, {u"p_notify"_s, QJsonValue::Null}}));
    EXPECT_EQ(body(8), QJsonObject());
}

TEST_F(TeamChatRequests, BusyStateReadsAnyAnswer) {
    struct Case {
        const char* name;
        int status;
        QByteArray reply;
        std::optional<CallBusy> busy;
        QString failure;
    };
    const QDateTime until(QDate(2026, 1, 31), QTime(10, 0), Qt::UTC);
    const std::vector<Case> cases{
        {"nothing said", 200, "{}", CallBusy{.name = u"They"_s}, {}},
        {"in focus", 200, R"({"state":"focus","until":"2026-01-31T11:00:00+01:00","name":"Bo","urgent_left":2})",
         CallBusy{.state = u"focus"_s, .until = until, .name = u"Bo"_s, .urgentLeft = 2}, {}},
        {"an error beside the rest", 200, R"({"error":"Not now","state":"focus","name":"Bo"})", std::nullopt, u"Not now"_s},
        {"an empty error", 200, R"({"error":""})", std::nullopt, QString()},
        {"a refusal with its words", 404, R"({"error":"Room not found."})", std::nullopt, u"Room not found."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rc.transport->clear();
        reply(c.reply, c.status);
        if (c.busy) {
            EXPECT_EQ(test::finish(chat.busyState(room)), *c.busy);
        } else {
            const AppError failure = test::failureOf(chat.busyState(room));
            EXPECT_EQ(failure.kind(), AppError::Kind::server);
            EXPECT_EQ(failure.text(), c.failure);
        }
        EXPECT_EQ(lines(), QStringList{u"POST functions:team-chat-busy"_s});
        EXPECT_EQ(body(0), (QJsonObject{{u"room_id"_s, uuidLower(room)}}));
    }
    reply(R"({"until":"soon"})");
    EXPECT_EQ(test::failureOf(chat.busyState(room)).kind(), AppError::Kind::decoding);
}

TEST_F(TeamChatRequests, StartOfDay) {
    struct Case {
        const char* reply;
        std::optional<QDateTime> start;
    };
    const QDateTime nine(QDate(2026, 1, 31), QTime(9, 0), Qt::UTC);
    const std::vector<Case> cases{
        {R"("2026-01-31T09:00:00+00:00")", nine},
        {R"("2026-01-31T09:00:00.000Z")", nine},
        {R"("2026-01-31T10:00:00.5+01:00")", nine.addMSecs(500)},
        {R"("2026-01-31")", std::nullopt},
        {R"("2026-01-31T09:00:00")", std::nullopt},
        {R"("tomorrow")", std::nullopt},
        {"null", std::nullopt},
        {"5", std::nullopt},
        {"not json", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(SupabaseTeamChatRepository::startOfDayFromReply(c.reply), c.start) << c.reply;

    ScopedCalendar westOfUtc(Calendar(QTimeZone("America/New_York")));
    reply(R"("2026-01-31T14:00:00+00:00")");
    EXPECT_EQ(test::finish(chat.startOfDay(other, QDateTime(QDate(2026, 2, 1), QTime(2, 0), Qt::UTC))),
              QDateTime(QDate(2026, 1, 31), QTime(14, 0), Qt::UTC));
    reply("null");
    const AppError none = test::failureOf(chat.startOfDay(other, std::nullopt));
    EXPECT_EQ(none.kind(), AppError::Kind::server);
    EXPECT_EQ(none.text(), u"No start time came back."_s);
    EXPECT_EQ(body(0), (QJsonObject{{u"p_user"_s, OTHER}, {u"p_day"_s, u"2026-01-31"_s}}));
    EXPECT_EQ(body(1), (QJsonObject{{u"p_user"_s, OTHER}}));
}

TEST_F(TeamChatRequests, EditsReactionsAndReadMarks) {
    reply("\"" + OTHER.toUtf8() + "\"");
    EXPECT_EQ(test::finish(chat.messagesToTask({}, u"File it"_s)), other);
    reply("\"" + OTHER.toUtf8() + "\"");
    test::finish(chat.messagesToKnowledge({room}, u"Note"_s, u"solution"_s));
    test::finish(chat.markRead(room));
    test::finish(chat.markUnread(other));
    test::finish(chat.roomReactions(room));
    reply(QByteArray(R"([{"user_id":")") + USER.toUtf8() + R"("},{"user_id":")" + OTHER.toUtf8() + R"("}])");
    EXPECT_EQ(test::finish(chat.channelMembers(room)), (QList<QUuid>{user, other}));
    reply(QByteArray(R"([{"channel_id":")") + ROOM.toUtf8() + R"(","user_id":")" + USER.toUtf8() + R"(","last_read_at":null}])");
    const QList<TeamChannelMember> marks = test::finish(chat.readMarks(room));
    ASSERT_EQ(marks.size(), 1);
    EXPECT_FALSE(marks.first().lastReadAt || marks.first().notify);
    reply(R"({"not":"a boolean"})");
    EXPECT_EQ(test::failureOf(chat.react(other, u"👍"_s)).kind(), AppError::Kind::decoding);
    EXPECT_EQ(body(0), (QJsonObject{{u"p_messages"_s, QJsonArray()}, {u"p_title"_s, u"File it"_s}}));
    EXPECT_EQ(body(1), (QJsonObject{{u"p_messages"_s, QJsonArray{ROOM}}, {u"p_title"_s, u"Note"_s}, {u"p_type"_s, u"solution"_s}}));
    EXPECT_EQ(lines().mid(2, 5), (QStringList{
                                     u"POST rpc/team_chat_mark_read"_s,
                                     u"POST rpc/team_chat_mark_unread"_s,
                                     u"GET team_chat_reactions?select=id,message_id,user_id,emoji&channel_id=eq."_s + ROOM +
                                         u"&order=created_at.asc.nullslast"_s,
                                     u"GET team_chat_members?select=user_id&channel_id=eq."_s + ROOM,
                                     u"GET team_chat_members?select=channel_id,user_id,last_read_at&channel_id=eq."_s + ROOM,
                                 }));
}

TEST_F(TeamChatRequests, AiAnswersAndCatchUp) {
    reply("[]");
    EXPECT_TRUE(test::finish(chat.askAi(other)).isEmpty());
    reply("[]");
    EXPECT_EQ(test::finish(chat.newSince(moment)), TeamNewSince{});
    reply(R"([{"rooms":1,"messages":2,"mentions":3,"held":4},{"rooms":9,"messages":9,"mentions":9,"held":9}])");
    EXPECT_EQ(test::finish(chat.newSince(moment)), (TeamNewSince{1, 2, 3, 4}));
    reply(R"([{"rooms":1,"messages":2,"mentions":3}])");
    EXPECT_EQ(test::failureOf(chat.newSince(moment)).kind(), AppError::Kind::decoding);
    reply("{}");
    EXPECT_EQ(test::finish(chat.catchUp(moment, workspace)), TeamCatchUp{});
    reply(R"({"found":[]})");
    EXPECT_TRUE(test::finish(chat.findInRoom(room, u"the launch date"_s, workspace)).isEmpty());
    EXPECT_EQ(body(0), (QJsonObject{{u"p_message"_s, OTHER}}));
    EXPECT_EQ(body(1), (QJsonObject{{u"p_since"_s, u"2026-01-31T09:05:00.250Z"_s}}));
    EXPECT_EQ(body(4), (QJsonObject{{u"mode"_s, u"catchup"_s}, {u"since"_s, u"2026-01-31T09:05:00.250Z"_s},
                                    {u"workspace_id"_s, uuidUpper(workspace)}}));
    EXPECT_EQ(body(5), (QJsonObject{{u"mode"_s, u"find"_s}, {u"channel_id"_s, ROOM}, {u"query"_s, u"the launch date"_s},
                                    {u"workspace_id"_s, uuidUpper(workspace)}}));
    EXPECT_EQ(lines().mid(4), (QStringList{u"POST functions:team-chat-ai"_s, u"POST functions:team-chat-ai"_s}));
}

struct TeamChatStream : test::RepositoryHarness {
    test::SignedInClient signedIn{user, clock.now()};
};

TEST_F(TeamChatStream, TheAnswerStreamsFromTeamChatsOwnFunction) {
    signedIn.rc.transport->enqueueStream({.status = 200, .chunks = {"data: {\"delta\":\"Hi\"}\n"}});
    SupabaseTeamChatRepository chat(signedIn.rc.client);
    AiChatEventStream answer = chat.streamAiAnswer(other);
    EXPECT_EQ(test::finish(answer.next()), std::optional(AiChatStreamEvent::text(u"Hi"_s)));
    EXPECT_EQ(test::finish(answer.next()), std::nullopt);
    ASSERT_EQ(signedIn.requests().size(), 1);
    EXPECT_EQ(signedIn.lines().first(), u"POST functions:team-chat-ai"_s);
    EXPECT_EQ(test::bodyOf(signedIn.requests().first()).toObject(), (QJsonObject{{u"reply_id"_s, OTHER}}));
}

}  // namespace
}  // namespace velmora
