// The task detail repository's requests: bodies, chunked link reads, storage paths.
#include <gtest/gtest.h>

#include "repositories/repository_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const QUuid taskA = QUuid::fromString(u"{aaaaaaaa-0000-4000-8000-00000000000a}"_s);
const QUuid person = QUuid::fromString(u"{dddddddd-0000-4000-8000-00000000000d}"_s);
const QUuid item = QUuid::fromString(u"{cccccccc-0000-4000-8000-00000000000c}"_s);

struct TaskDetailTest : test::RepositoryHarness {
    TaskDetailRepositoring& details() { return *bundle.taskDetail; }
    QJsonValue body(qsizetype i) const { return test::bodyOf(requests()[i]); }
};

QByteArray checklistRow() {
    return R"({"id": "CCCCCCCC-0000-4000-8000-00000000000C", "task_id": "AAAAAAAA-0000-4000-8000-00000000000A",
               "title": "Step", "is_completed": false})";
}
QByteArray commentRow() {
    return R"({"id": "CCCCCCCC-0000-4000-8000-00000000000C", "task_id": "AAAAAAAA-0000-4000-8000-00000000000A",
               "author_id": "DDDDDDDD-0000-4000-8000-00000000000D", "body": "Edited"})";
}
QByteArray attachmentRow(const char* type = "file") {
    return QByteArray(R"({"id": "CCCCCCCC-0000-4000-8000-00000000000C", "task_id": "AAAAAAAA-0000-4000-8000-00000000000A",
                          "file_name": "f", "file_url": "u", "file_type": ")") + type + R"("})";
}

TEST_F(TaskDetailTest, WriteBodiesCarryWhatTheyShould) {
    const QString now = u"2025-03-01T09:30:00.250Z"_s;
    reply(checklistRow());
    test::finish(details().setChecklistItemCompletion(true, item));
    reply(checklistRow());
    test::finish(details().setChecklistItemCompletion(false, item));
    reply(R"({"ai_runs": null, "comment_id": "x"})");
    EXPECT_TRUE(test::finish(details().postComment(taskA, u"Looks good"_s, {})).isEmpty());
    reply(R"({"ai_runs": [{"run_id": "11111111-0000-4000-8000-000000000001", "member_id": "22222222-0000-4000-8000-000000000002",
                           "member_name": "Ada"}]})");
    EXPECT_EQ(test::finish(details().postComment(taskA, u"@Ada?"_s, {person, taskA})).size(), 1);
    reply(commentRow());
    test::finish(details().editComment(item, u"Edited"_s));
    test::finish(details().addWatcher(taskA, person, std::nullopt));
    test::finish(details().addDependency(taskA, item, person));
    reply(attachmentRow("link"));
    test::finish(details().addLink(taskA, u"Spec"_s, u"https://example.com/spec"_s, std::nullopt));

    const QStringList expected{
        u"PATCH checklist_items?id=eq.CCCCCCCC-0000-4000-8000-00000000000C"_s,
        u"PATCH checklist_items?id=eq.CCCCCCCC-0000-4000-8000-00000000000C"_s,
        u"POST rpc/post_task_comment"_s,
        u"POST rpc/post_task_comment"_s,
        u"PATCH task_comments?id=eq.CCCCCCCC-0000-4000-8000-00000000000C&select=*,author:profiles!author_id(*)"_s,
        u"POST task_watchers"_s,
        u"POST task_dependencies"_s,
        u"POST task_attachments"_s,
    };
    EXPECT_EQ(lines(), expected);
    const std::vector<const char*> bodies = {
        R"({"is_completed": true, "completed_at": "2025-03-01T09:30:00.250Z"})",
        R"({"is_completed": false, "completed_at": null})",
        R"({"p_task_id": "AAAAAAAA-0000-4000-8000-00000000000A", "p_body": "Looks good", "p_mentions": []})",
        R"({"p_task_id": "AAAAAAAA-0000-4000-8000-00000000000A", "p_body": "@Ada?",
            "p_mentions": ["DDDDDDDD-0000-4000-8000-00000000000D", "AAAAAAAA-0000-4000-8000-00000000000A"]})",
        R"({"body": "Edited", "updated_at": "2025-03-01T09:30:00.250Z"})",
        R"({"task_id": "AAAAAAAA-0000-4000-8000-00000000000A", "user_id": "DDDDDDDD-0000-4000-8000-00000000000D"})",
        R"({"task_id": "AAAAAAAA-0000-4000-8000-00000000000A", "blocked_by_task_id": "CCCCCCCC-0000-4000-8000-00000000000C",
            "created_by": "DDDDDDDD-0000-4000-8000-00000000000D"})",
        R"({"task_id": "AAAAAAAA-0000-4000-8000-00000000000A", "file_name": "Spec", "file_url": "https://example.com/spec",
            "file_type": "link"})",
    };
    for (qsizetype i = 0; i < qsizetype(bodies.size()); ++i) {
        SCOPED_TRACE(expected[i].toStdString());
        EXPECT_EQ(body(i), QJsonValue(test::jsonValue(bodies[i])));
    }
    // Rows added without reading them back carry no return preference; edits ask for one object.
    EXPECT_EQ(requests()[5].header("Prefer"), "return=minimal");
    EXPECT_EQ(requests()[4].header("Accept"), "application/vnd.pgrst.object+json");
    EXPECT_EQ(requests()[7].header("Prefer"), "return=representation");
}

TEST_F(TaskDetailTest, ReadsOrderAndFilterAsExpected) {
    const QString a = uuidUpper(taskA);
    test::finish(details().fetchChecklist(taskA));
    test::finish(details().fetchChecklists({taskA, person}));
    test::finish(details().fetchComments(taskA));
    test::finish(details().fetchWatchers(taskA));
    test::finish(details().fetchBlockers(taskA));
    test::finish(details().fetchDependencies({taskA}));
    test::finish(details().fetchDependents(taskA));
    test::finish(details().fetchAttachments(taskA));
    EXPECT_EQ(lines(), (QStringList{
                           u"GET checklist_items?select=*&task_id=eq."_s + a + u"&order=sort_order.asc.nullslast"_s,
                           u"GET checklist_items?select=*&task_id=in.("_s + a + u',' + uuidUpper(person) +
                               u")&order=sort_order.asc.nullslast"_s,
                           u"GET task_comments?select=*,author:profiles!author_id(*)&task_id=eq."_s + a +
                               u"&order=created_at.asc.nullslast"_s,
                           u"GET task_watchers?select=*,profile:profiles!user_id(*)&task_id=eq."_s + a,
                           u"GET task_dependencies?select=*,blocked_by:tasks!blocked_by_task_id(id,title,status)&task_id=eq."_s + a,
                           u"GET task_dependencies?select=*,blocked_by:tasks!blocked_by_task_id(id,title,status)&task_id=in.("_s +
                               a + u')',
                           u"GET task_dependencies?select=*,dependent:tasks!task_id(id,title,status)&blocked_by_task_id=eq."_s + a,
                           u"GET task_attachments?select=*&task_id=eq."_s + a + u"&order=created_at.desc.nullslast"_s,
                       }));

    // Empty lists send nothing; an absent context is none, not an error.
    rc.transport->clear();
    EXPECT_TRUE(test::finish(details().fetchChecklists({})).isEmpty());
    EXPECT_TRUE(test::finish(details().fetchDependencies({})).isEmpty());
    EXPECT_TRUE(test::finish(details().fetchDependencyLinks({})).isEmpty());
    EXPECT_TRUE(requests().isEmpty());
    EXPECT_FALSE(test::finish(details().fetchEmailContext(taskA)).has_value());
    reply("null");
    EXPECT_FALSE(test::finish(details().fetchCallContext(taskA)).has_value());
    EXPECT_EQ(lines(), (QStringList{u"GET task_email_context?select=*&task_id=eq."_s + a + u"&limit=1"_s,
                                    u"POST rpc/task_call_context"_s}));
    reply(R"([1, 2])");
    EXPECT_EQ(test::failureOf(details().fetchCallContext(taskA)).kind(), AppError::Kind::decoding);
}

TEST_F(TaskDetailTest, LinksOfManyTasksAreReadInChunksOfSixtyLowerCaseIds) {
    for (const int count : {60, 61, 121}) {
        SCOPED_TRACE(count);
        rc.transport->clear();
        QList<QUuid> ids;
        for (int i = 0; i < count; ++i) ids.append(QUuid::createUuid());
        // The same link in the first two chunks comes back twice.
        const QByteArray link = R"([{"id": "CCCCCCCC-0000-4000-8000-00000000000C", "task_id": ")" + uuidUpper(ids[0]).toUtf8() +
                                R"(", "blocked_by_task_id": ")" + uuidUpper(ids.last()).toUtf8() + R"("}])";
        const int chunks = (count + 59) / 60;
        for (int c = 0; c < chunks; ++c) reply(c < 2 ? link : QByteArray("[]"));
        const QList<TaskDependency> links = test::finish(details().fetchDependencyLinks(ids));
        EXPECT_EQ(links.size(), count > 60 ? 2 : 1);
        ASSERT_EQ(requests().size(), chunks);
        for (int c = 0; c < chunks; ++c) {
            const QList<QUuid> chunk = ids.mid(c * 60, 60);
            QStringList lower;
            for (const QUuid& id : chunk) lower.append(uuidLower(id));
            const QString list = lower.join(u',');
            EXPECT_EQ(test::param(requests()[c], u"or"_s),
                      u"(task_id.in.("_s + list + u"),blocked_by_task_id.in.("_s + list + u"))"_s);
        }
    }
}

TEST_F(TaskDetailTest, UploadsGoToTheTasksFolderAndTheRowPointsAtThePublicAddress) {
    reply(R"({"Key": "attachments/x"})");
    reply(attachmentRow());
    test::finish(details().uploadAttachment(taskA, u"Q3 report (final).pdf"_s, "%PDF-1.4", person));
    const QString path = uuidLower(taskA) + u'/' + QString::number(clock.now().toMSecsSinceEpoch()) + u"-Q3_report__final_.pdf"_s;
    ASSERT_EQ(requests().size(), 2);
    EXPECT_EQ(requests()[0].method, "POST");
    EXPECT_EQ(requests()[0].url.path(), u"/storage/v1/object/attachments/"_s + path);
    EXPECT_EQ(requests()[0].header("x-upsert"), "false");
    EXPECT_EQ(requests()[0].header("cache-control"), "max-age=3600");
    EXPECT_EQ(requests()[0].header("content-type"), "application/pdf");
    EXPECT_EQ(body(1), QJsonValue(test::jsonObject(
                           (R"({"task_id": "AAAAAAAA-0000-4000-8000-00000000000A", "file_name": "Q3 report (final).pdf",
                                "file_url": "https://project.example.co/storage/v1/object/public/attachments/)" +
                            path.toStdString() + R"(", "file_type": "file", "file_size": 8, "mime_type": "application/pdf",
                                "uploaded_by": "DDDDDDDD-0000-4000-8000-00000000000D"})")
                               .c_str())));

    // No extension, no type: the row says nothing about one.
    rc.transport->clear();
    reply(R"({"Key": "attachments/x"})");
    reply(attachmentRow());
    test::finish(details().uploadAttachment(taskA, u"README"_s, "text", std::nullopt));
    EXPECT_FALSE(body(1).toObject().contains(u"mime_type"_s));
    EXPECT_FALSE(body(1).toObject().contains(u"uploaded_by"_s));

    // A refused upload writes no row.
    rc.transport->clear();
    rc.transport->enqueue(409, R"({"statusCode": "409", "error": "Duplicate", "message": "The resource already exists"})");
    test::failureOf(details().uploadAttachment(taskA, u"a.txt"_s, "a", std::nullopt));
    EXPECT_EQ(requests().size(), 1);
}

TEST_F(TaskDetailTest, DeletingAFileRemovesItsObjectFirstAndTheRowInAnyCase) {
    const auto attachment = [](AttachmentType type, const QString& url) {
        return TaskAttachment{.id = item, .taskId = taskA, .fileName = u"f"_s, .fileUrl = url, .fileType = type};
    };
    const QString base = u"https://project.example.co/storage/v1/object/public/attachments/"_s;
    struct Case {
        const char* name;
        TaskAttachment attachment;
        bool storageFails;
        QString removed;  // empty: no storage request
    };
    const std::vector<Case> cases = {
        {"query cut, escapes decoded", attachment(AttachmentType::file, base + u"a/1-my%20file.pdf?download=1"_s), false,
         u"a/1-my file.pdf"_s},
        {"leading question marks skipped", attachment(AttachmentType::file, base + u"??a/2.txt?x"_s), false, u"a/2.txt"_s},
        {"an escape that does not decode stays", attachment(AttachmentType::file, base + u"a/100%zz.txt"_s), false,
         u"a/100%zz.txt"_s},
        {"removal failing still deletes the row", attachment(AttachmentType::file, base + u"a/3.txt"_s), true, u"a/3.txt"_s},
        {"a link only loses its row", attachment(AttachmentType::link, base + u"a/4.txt"_s), false, {}},
        {"a file elsewhere only loses its row", attachment(AttachmentType::file, u"https://cdn.example.com/a/5.txt"_s), false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rc.transport->clear();
        if (!c.removed.isEmpty()) {
            if (c.storageFails) rc.transport->enqueue(500, R"({"message": "storage down"})");
            else reply("[]");
        }
        test::finish(details().deleteAttachment(c.attachment));
        const QString rowDelete = u"DELETE task_attachments?id=eq."_s + uuidUpper(item);
        if (c.removed.isEmpty()) {
            EXPECT_EQ(lines(), QStringList{rowDelete});
            continue;
        }
        EXPECT_EQ(lines(), (QStringList{u"DELETE storage:object/attachments"_s, rowDelete}));
        EXPECT_EQ(body(0), QJsonValue(QJsonObject{{u"prefixes"_s, QJsonArray{c.removed}}}));
    }
}

}  // namespace
}  // namespace velmora
