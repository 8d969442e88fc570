#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QUrl>
#include <QUuid>

#include <gtest/gtest.h>

#include "devserver/services_test_support.h"
#include "storage_service.h"

using namespace velmora::test;
using velmora::devserver::StorageService;
using namespace Qt::StringLiterals;

namespace {

Headers uploadHeaders(const TestUser& user, const QByteArray& type, bool upsert) {
    Headers h = apiHeaders(user.accessToken);
    h.push_back({"Content-Type", type});
    h.push_back({"x-upsert", upsert ? "true" : "false"});
    h.push_back({"Cache-Control", "max-age=3600"});
    return h;
}

QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// Sends the request line exactly as written: HTTP clients would tidy "." and ".." away.
int rawStatus(const QByteArray& method, const QByteArray& target, const QString& token) {
    const QUrl base(BackendEnv::get().url);
    QTcpSocket socket;
    socket.connectToHost(base.host(), quint16(base.port()));
    if (!socket.waitForConnected(5000)) return -1;
    socket.write(method + ' ' + target + " HTTP/1.1\r\nHost: " + base.authority().toUtf8() +
                 "\r\napikey: " + token.toUtf8() + "\r\nAuthorization: Bearer " + token.toUtf8() +
                 "\r\nContent-Length: 4\r\nConnection: close\r\n\r\nevil");
    QByteArray answer;
    while (!answer.contains("\r\n") && socket.waitForReadyRead(5000)) answer += socket.readAll();
    const QList<QByteArray> statusLine = answer.left(answer.indexOf("\r\n")).split(' ');
    return statusLine.size() > 1 ? statusLine.at(1).toInt() : -1;
}

bool anyFileNamed(const QString& folder, const QString& name) {
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        if (QFileInfo(it.next()).fileName() == name) return true;
    return false;
}

}  // namespace

TEST(StorageKeys, ValidationAndResolution) {
    struct Case {
        const char* name;
        QString key;
        bool valid;
    };
    const std::vector<Case> cases{
        {"plain", u"ab/cd/file.png"_s, true},
        {"dots inside a name", u"a/..b/c..d/.hidden"_s, true},
        {"unicode", u"a/résumé ü.pdf"_s, true},
        {"empty", u""_s, false},
        {"absolute", u"/etc/passwd"_s, false},
        {"parent", u"a/../b"_s, false},
        {"leading parent", u"../b"_s, false},
        {"trailing parent", u"a/.."_s, false},
        {"current", u"a/./b"_s, false},
        {"empty segment", u"a//b"_s, false},
        {"trailing slash", u"a/b/"_s, false},
        {"backslash", u"a\\..\\b"_s, false},
        {"nul", u"a/b\u0000c"_s, false},
        {"newline", u"a/b\nc"_s, false},
    };
    const QString folder = u"/data/storage/attachments"_s;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StorageService::isValidKey(c.key), c.valid);
        const auto resolved = StorageService::resolvePath(folder, c.key);
        EXPECT_EQ(resolved.has_value(), c.valid);
        if (resolved) {
            EXPECT_TRUE(resolved->startsWith(folder + u'/'));
        }
    }
}

TEST(StorageService, RoundTripConflictUpsertSignAndRemove) {
    const TestUser ann = signUpUser();
    const QString workspace = createWorkspace(ann).toLower();
    const QString key = u"%1/%2/%3/note.txt"_s.arg(workspace, ann.id, QUuid::createUuid().toString(QUuid::WithoutBraces));
    const QString objectPath = u"/storage/v1/object/team-chat-files/"_s + key;

    HttpReply r = httpCall("POST", objectPath, uploadHeaders(ann, "text/plain", false), "first");
    ASSERT_EQ(r.status, 200) << r.body.constData();
    EXPECT_EQ(r.object().value(u"Key"_s).toString(), u"team-chat-files/"_s + key);

    r = httpCall("GET", u"/storage/v1/object/authenticated/team-chat-files/"_s + key, apiHeaders(ann.accessToken));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "first");
    EXPECT_EQ(r.headers.value("content-type"), "text/plain");

    r = httpCall("POST", objectPath, uploadHeaders(ann, "text/plain", false), "second");
    EXPECT_EQ(r.status, 409);
    EXPECT_EQ(r.object().value(u"error"_s).toString(), u"Duplicate"_s);
    EXPECT_EQ(httpCall("GET", objectPath, apiHeaders(ann.accessToken)).body, "first");

    r = httpCall("POST", objectPath, uploadHeaders(ann, "text/markdown", true), "second");
    EXPECT_EQ(r.status, 200) << r.body.constData();
    r = httpCall("GET", objectPath, apiHeaders(ann.accessToken));
    EXPECT_EQ(r.body, "second");
    EXPECT_EQ(r.headers.value("content-type"), "text/markdown");

    // A private bucket has no public address; a signed one works without a token until it expires.
    EXPECT_EQ(httpCall("GET", u"/storage/v1/object/public/team-chat-files/"_s + key).status, 404);
    r = httpCall("POST", u"/storage/v1/object/sign/team-chat-files/"_s + key, apiHeaders(ann.accessToken),
                 json({{u"expiresIn"_s, 3600}}));
    ASSERT_EQ(r.status, 200) << r.body.constData();
    const QString signedUrl = r.object().value(u"signedURL"_s).toString();
    EXPECT_EQ(httpCall("GET", u"/storage/v1"_s + signedUrl).body, "second");
    const QString otherKey = u"/storage/v1/object/sign/team-chat-files/%1/other.txt?token="_s.arg(workspace) +
                             signedUrl.section(u"token="_s, 1);
    EXPECT_EQ(httpCall("GET", otherKey).status, 400);

    r = httpCall("POST", u"/storage/v1/object/list/team-chat-files"_s, apiHeaders(ann.accessToken),
                 json({{u"prefix"_s, workspace + u'/' + ann.id}}));
    ASSERT_EQ(r.status, 200);
    ASSERT_EQ(r.array().size(), 1);
    EXPECT_TRUE(r.array().at(0).toObject().value(u"id"_s).isNull());  // a folder

    const QString copyKey = u"%1/copy.txt"_s.arg(workspace);
    r = httpCall("POST", u"/storage/v1/object/copy"_s, apiHeaders(ann.accessToken),
                 json({{u"bucketId"_s, u"team-chat-files"_s}, {u"sourceKey"_s, key}, {u"destinationKey"_s, copyKey}}));
    EXPECT_EQ(r.status, 200) << r.body.constData();

    r = httpCall("DELETE", u"/storage/v1/object/team-chat-files"_s, apiHeaders(ann.accessToken),
                 json({{u"prefixes"_s, QJsonArray{key, copyKey, u"%1/never-there.txt"_s.arg(workspace)}}}));
    ASSERT_EQ(r.status, 200) << r.body.constData();
    EXPECT_EQ(r.array().size(), 2);
    EXPECT_EQ(httpCall("GET", objectPath, apiHeaders(ann.accessToken)).status, 404);
    EXPECT_EQ(httpCall("GET", u"/storage/v1"_s + signedUrl).status, 404);
    EXPECT_FALSE(anyFileNamed(BackendEnv::get().dataDir + u"/storage/team-chat-files/"_s + workspace, u"note.txt"_s));
}

TEST(StorageService, AnotherWorkspacesObjectsAreOutOfReach) {
    const TestUser ann = signUpUser(), bob = signUpUser();
    const QString workspace = createWorkspace(ann).toLower();
    const QString project = createProject(ann, workspace);
    Headers h = apiHeaders(ann.accessToken);
    h.push_back({"Prefer", "return=representation"});
    const HttpReply task = httpCall("POST", u"/rest/v1/tasks"_s, h,
                                    json({{u"project_id"_s, project}, {u"title"_s, u"With a file"_s}}));
    ASSERT_EQ(task.status, 201) << task.body.constData();
    const QString taskId = task.array().at(0).toObject().value(u"id"_s).toString().toLower();

    const QString privateKey = u"team-chat-files/%1/secret.txt"_s.arg(workspace);
    const QString attachmentKey = u"attachments/%1/1700000000000-plan.txt"_s.arg(taskId);
    ASSERT_EQ(httpCall("POST", u"/storage/v1/object/"_s + privateKey, uploadHeaders(ann, "text/plain", false), "s").status,
              200);
    ASSERT_EQ(
        httpCall("POST", u"/storage/v1/object/"_s + attachmentKey, uploadHeaders(ann, "text/plain", false), "plan").status,
        200);
    // Attachments are a public bucket: anyone with the address reads them.
    EXPECT_EQ(httpCall("GET", u"/storage/v1/object/public/"_s + attachmentKey).body, "plan");

    struct Attempt {
        const char* name;
        QByteArray method;
        QString path;
        QByteArray body;
    };
    const std::vector<Attempt> attempts{
        {"read", "GET", u"/storage/v1/object/authenticated/"_s + privateKey, {}},
        {"overwrite", "PUT", u"/storage/v1/object/"_s + privateKey, "bob"},
        {"write beside", "POST", u"/storage/v1/object/team-chat-files/%1/bob.txt"_s.arg(workspace), "bob"},
        {"write under task", "POST", u"/storage/v1/object/attachments/%1/bob.txt"_s.arg(taskId), "bob"},
        {"sign", "POST", u"/storage/v1/object/sign/"_s + privateKey, R"({"expiresIn":60})"},
        {"copy out", "POST", u"/storage/v1/object/copy"_s,
         json({{u"bucketId"_s, u"team-chat-files"_s},
               {u"sourceKey"_s, privateKey.section(u'/', 1)},
               {u"destinationKey"_s, u"%1/stolen.txt"_s.arg(bob.id)}})},
    };
    for (const Attempt& a : attempts) {
        SCOPED_TRACE(a.name);
        const HttpReply r = httpCall(a.method, a.path, uploadHeaders(bob, "text/plain", false), a.body);
        EXPECT_TRUE(r.status == 403 || r.status == 404) << r.status << ' ' << r.body.constData();
    }
    const HttpReply removed = httpCall("DELETE", u"/storage/v1/object/team-chat-files"_s, apiHeaders(bob.accessToken),
                                       json({{u"prefixes"_s, QJsonArray{privateKey.section(u'/', 1)}}}));
    EXPECT_EQ(removed.array().size(), 0);
    const HttpReply listed = httpCall("POST", u"/storage/v1/object/list/team-chat-files"_s, apiHeaders(bob.accessToken),
                                      json({{u"prefix"_s, workspace}}));
    EXPECT_EQ(listed.array().size(), 0);
    EXPECT_EQ(httpCall("GET", u"/storage/v1/object/authenticated/"_s + privateKey, apiHeaders(ann.accessToken)).body, "s");
}

TEST(StorageService, PathsThatLeaveTheBucketAreRefused) {
    const TestUser ann = signUpUser();
    const QByteArray id = ann.id.toUtf8();
    const QString marker = u"escape-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QByteArray m = marker.toUtf8();
    const std::vector<std::pair<const char*, QByteArray>> targets{
        {"dot dot", "/storage/v1/object/avatars/" + id + "/../../" + m},
        {"encoded dot dot", "/storage/v1/object/avatars/" + id + "/%2e%2e/%2E%2E/" + m},
        {"encoded slash", "/storage/v1/object/avatars/" + id + "%2F..%2F..%2F" + m},
        {"backslash", "/storage/v1/object/avatars/" + id + "/..%5C..%5C" + m},
        {"nul", "/storage/v1/object/avatars/" + id + "/a%00/" + m},
        {"double slash", "/storage/v1/object/avatars/" + id + "//" + m},
        {"bucket dot dot", "/storage/v1/object/../avatars/" + id + "/" + m},
    };
    for (const auto& [name, target] : targets) {
        SCOPED_TRACE(name);
        const int status = rawStatus("POST", target, ann.accessToken);
        EXPECT_GE(status, 400);
        EXPECT_LT(status, 500);
    }
    EXPECT_FALSE(anyFileNamed(BackendEnv::get().dataDir, marker));
}

TEST(StorageService, SignedAddressesLiveAtMostAWeekAndFilesStayPrivate) {
    const TestUser ann = signUpUser();
    const QString workspace = createWorkspace(ann).toLower();
    const QString key = u"%1/%2/%3/plan.txt"_s.arg(workspace, ann.id, QUuid::createUuid().toString(QUuid::WithoutBraces));
    ASSERT_EQ(httpCall("POST", u"/storage/v1/object/team-chat-files/"_s + key, uploadHeaders(ann, "text/plain", false),
                       "plan")
                  .status,
              200);

    struct Case {
        double seconds;
        int status;
    };
    // 1e300 would overflow a cast to whole seconds (undefined) before it is refused.
    for (const Case& c : {Case{double(StorageService::kMaxSignSeconds), 200},
                          Case{double(StorageService::kMaxSignSeconds + 1), 400}, Case{10.0 * 365 * 24 * 3600, 400},
                          Case{1e300, 400}, Case{0.5, 400}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(httpCall("POST", u"/storage/v1/object/sign/team-chat-files/"_s + key, apiHeaders(ann.accessToken),
                           json({{u"expiresIn"_s, c.seconds}}))
                      .status,
                  c.status);
        const HttpReply many = httpCall("POST", u"/storage/v1/object/sign/team-chat-files"_s, apiHeaders(ann.accessToken),
                                        json({{u"expiresIn"_s, c.seconds}, {u"paths"_s, QJsonArray{key}}}));
        EXPECT_EQ(many.status, c.status);
    }

    // What the backend keeps on disk is its owner's alone.
    const QString data = BackendEnv::get().dataDir;
    // Owner, group and others, leaving out Qt's "user" (whoever runs the test).
    const auto mode = [](const QString& path) { return int(QFileInfo(path).permissions()) & 0x7077; };
    const int ownerOnlyFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const int ownerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    EXPECT_EQ(mode(data), ownerOnlyFolder);
    EXPECT_EQ(mode(data + u"/config.json"_s), ownerOnlyFile);
    EXPECT_EQ(mode(data + u"/storage/team-chat-files/"_s + key), ownerOnlyFile);
    EXPECT_EQ(mode(QFileInfo(data + u"/storage/team-chat-files/"_s + key).path()), ownerOnlyFolder);
}

TEST(StorageService, AttachmentAddressesAlwaysCarryAnId) {
    const TestUser ann = signUpUser();
    const QString workspace = createWorkspace(ann).toLower();
    const QString project = createProject(ann, workspace).toLower();
    // Public addresses are only as secret as their path: every accepted path starts with the
    // id of the user, workspace, task, project or entry it belongs to.
    struct Case {
        QString key;
        bool accepted;
    };
    const std::vector<Case> cases{
        {u"notes.txt"_s, false},
        {u"project/notes.txt"_s, false},
        {u"knowledge/plan/notes.txt"_s, false},
        {u"public/notes.txt"_s, false},
        {u"project/%1/1700000000000-notes.txt"_s.arg(project), true},
        {u"%1/1700000000000-notes.txt"_s.arg(workspace), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        const HttpReply r = httpCall("POST", u"/storage/v1/object/attachments/"_s + c.key,
                                     uploadHeaders(ann, "text/plain", false), "hello");
        EXPECT_EQ(r.status == 200, c.accepted) << r.body.constData();
    }
}
