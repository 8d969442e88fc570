// The knowledge repository's requests: the search text, tag links, and the upload of a file with
// its text (the stored object removed again when the row cannot be written).
#include <gtest/gtest.h>

#include "repositories/repository_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const QUuid workspaceA = QUuid::fromString(u"{aaaaaaaa-0000-4000-8000-00000000000a}"_s);
const QUuid entryId = QUuid::fromString(u"{eeeeeeee-0000-4000-8000-00000000000e}"_s);
const QUuid tagA = QUuid::fromString(u"{11111111-0000-4000-8000-000000000001}"_s);
const QUuid tagB = QUuid::fromString(u"{22222222-0000-4000-8000-000000000002}"_s);
const QUuid personId = QUuid::fromString(u"{dddddddd-0000-4000-8000-00000000000d}"_s);

QByteArray attachmentRow(const char* status = "pending") {
    return QByteArray(R"({"id":"33333333-0000-4000-8000-000000000003","entry_id":"EEEEEEEE-0000-4000-8000-00000000000E",
                          "file_name":"Plan (v2).txt","file_url":"u","file_type":"file","text_status":")") + status + R"("})";
}

struct KnowledgeTest : test::RepositoryHarness {
    KnowledgeRepositoring& knowledge() { return *bundle.knowledge; }
    QJsonValue body(qsizetype i) const { return test::bodyOf(requests()[i]); }
};

TEST_F(KnowledgeTest, SearchTextLosesTheFilterCharacters) {
    const std::vector<std::pair<std::optional<QString>, std::optional<QString>>> cases{
        {std::nullopt, std::nullopt},
        {u"   \n"_s, std::nullopt},
        {u"(*):%\"',\\"_s, std::nullopt},
        {u"  (alpha): beta  "_s, u"alpha   beta"_s},
        {u"it's 50%"_s, u"it s 50"_s},
        {u"a  b"_s, u"a  b"_s},
    };
    for (const auto& [typed, sent] : cases) EXPECT_EQ(SupabaseKnowledgeRepository::sanitizedQuery(typed), sent) << typed.value_or(u"none"_s).toStdString();

    test::finish(knowledge().search(workspaceA, u"  "_s, {}));
    test::finish(knowledge().search(workspaceA, u" (alpha): beta"_s, {tagA, tagB}));
    EXPECT_EQ(body(0).toObject(), (QJsonObject{{u"p_workspace"_s, uuidUpper(workspaceA)}}));
    EXPECT_EQ(body(1).toObject(), (QJsonObject{{u"p_workspace"_s, uuidUpper(workspaceA)}, {u"p_query"_s, u"alpha   beta"_s},
                                               {u"p_tag_ids"_s, QJsonArray{uuidUpper(tagA), uuidUpper(tagB)}}}));
}

TEST_F(KnowledgeTest, TagsAndLinks) {
    EXPECT_TRUE(test::finish(knowledge().entryTags({})).isEmpty());
    EXPECT_TRUE(test::finish(knowledge().attachments({})).isEmpty());
    EXPECT_TRUE(requests().isEmpty());

    test::finish(knowledge().setEntryTags(entryId, {}));
    test::finish(knowledge().setEntryTags(entryId, {tagA, tagA, tagB}));
    reply(R"({"id":"11111111-0000-4000-8000-000000000001","workspace_id":"AAAAAAAA-0000-4000-8000-00000000000A","name":"Ops","slug":"ops"})");
    test::finish(knowledge().createTag(KnowledgeTagInsert{.workspaceId = workspaceA, .name = u"Ops"_s, .slug = u"ops"_s, .color = u"#fff"_s}));
    reply(R"({"id":"11111111-0000-4000-8000-000000000001","workspace_id":"AAAAAAAA-0000-4000-8000-00000000000A","name":"Ops","slug":"ops"})");
    test::finish(knowledge().updateTag(tagA, {{u"name"_s, u"Ops"_s}, {u"slug"_s, u"ops"_s}}));
    test::finish(knowledge().mergeTags(tagA, tagB));
    test::finish(knowledge().deleteTag(tagA));
    const QString entry = uuidUpper(entryId);
    EXPECT_EQ(lines(), (QStringList{u"DELETE knowledge_entry_tags?entry_id=eq."_s + entry,
                                    u"DELETE knowledge_entry_tags?entry_id=eq."_s + entry,
                                    u"POST knowledge_entry_tags?columns=\"entry_id\",\"tag_id\""_s,
                                    u"POST knowledge_tags?on_conflict=workspace_id,slug&select=*"_s,
                                    u"PATCH knowledge_tags?id=eq."_s + uuidUpper(tagA) + u"&select=*"_s,
                                    u"POST rpc/knowledge_merge_tags"_s, u"DELETE knowledge_tags?id=eq."_s + uuidUpper(tagA)}));
    EXPECT_EQ(body(2).toArray().size(), 3) << "duplicates go as they are";
    EXPECT_EQ(body(2).toArray()[2].toObject(), (QJsonObject{{u"entry_id"_s, entry}, {u"tag_id"_s, uuidUpper(tagB)}}));
    EXPECT_EQ(requests()[2].header("Prefer"), "return=minimal,missing=default") << "the links are not asked back";
    EXPECT_EQ(requests()[3].header("Prefer"), "return=representation,resolution=merge-duplicates");
    EXPECT_EQ(body(5).toObject(), (QJsonObject{{u"p_from"_s, uuidUpper(tagA)}, {u"p_into"_s, uuidUpper(tagB)}}));
}

TEST_F(KnowledgeTest, AnUploadStoresTheFileThenItsRowThenItsText) {
    reply(R"({"Key":"attachments/knowledge/x"})");
    reply(attachmentRow());
    reply(attachmentRow("ok"));
    const KnowledgeAttachment stored =
        test::finish(knowledge().uploadAttachment(entryId, u"Plan (v2).txt"_s, QByteArray("Ship \t it\n\n\n\nnow"), personId));
    EXPECT_EQ(stored.textStatus, KnowledgeTextStatus::ok);
    const QString path = u"knowledge/eeeeeeee-0000-4000-8000-00000000000e/1740821400250-Plan__v2_.txt"_s;
    ASSERT_EQ(lines(), (QStringList{u"POST storage:object/attachments/"_s + path, u"POST knowledge_attachments?select=*"_s,
                                    u"PATCH knowledge_attachments?id=eq.33333333-0000-4000-8000-000000000003&select=*"_s}));
    EXPECT_EQ(requests()[0].header("Content-Type"), "text/plain");
    EXPECT_EQ(requests()[0].header("x-upsert"), "false");
    EXPECT_EQ(body(1).toObject(),
              (QJsonObject{{u"entry_id"_s, uuidUpper(entryId)}, {u"file_name"_s, u"Plan (v2).txt"_s},
                           {u"file_url"_s, u"https://project.example.co/storage/v1/object/public/attachments/"_s + path},
                           {u"file_type"_s, u"file"_s}, {u"file_size"_s, 16}, {u"mime_type"_s, u"text/plain"_s},
                           {u"uploaded_by"_s, uuidUpper(personId)}, {u"text_status"_s, u"pending"_s}}));
    EXPECT_EQ(body(2).toObject(), (QJsonObject{{u"extracted_text"_s, u"Ship it\n\nnow"_s}, {u"text_status"_s, u"ok"_s}}));

    // A file without text: null text, its status; the text update failing still counts as an upload.
    rc.transport->clear();
    reply("{}");
    reply(attachmentRow());
    refuse();
    EXPECT_EQ(test::finish(knowledge().uploadAttachment(entryId, u"empty.md"_s, QByteArray(), std::nullopt)).textStatus,
              KnowledgeTextStatus::pending);
    EXPECT_EQ(body(1).toObject()[u"file_size"_s], 0);
    EXPECT_FALSE(body(1).toObject().contains(u"uploaded_by"_s));
    EXPECT_EQ(body(2).toObject(), (QJsonObject{{u"extracted_text"_s, QJsonValue::Null}, {u"text_status"_s, u"empty"_s}}));

    // The row insert failing removes the stored file again and reports the insert's failure.
    rc.transport->clear();
    reply("{}");
    rc.transport->enqueue(409, R"({"code":"23503","message":"no such entry"})");
    refuse();  // the removal failing too changes nothing
    EXPECT_TRUE(test::failureOf(knowledge().uploadAttachment(entryId, u"a.bin"_s, QByteArray("x"), std::nullopt)).text().contains(u"no such entry"_s));
    ASSERT_EQ(lines().size(), 3);
    EXPECT_EQ(lines()[2], u"DELETE storage:object/attachments"_s);
    EXPECT_EQ(body(2).toObject()[u"prefixes"_s], (QJsonArray{u"knowledge/eeeeeeee-0000-4000-8000-00000000000e/1740821400250-a.bin"_s}));
    EXPECT_FALSE(body(1).toObject().contains(u"mime_type"_s)) << "an unknown kind of file has no type";
}

TEST_F(KnowledgeTest, LinksAndDeletions) {
    reply(attachmentRow("unsupported"));
    test::finish(knowledge().addLink(entryId, u""_s, u"https://example.com/doc"_s, std::nullopt));
    EXPECT_EQ(body(0).toObject(), (QJsonObject{{u"entry_id"_s, uuidUpper(entryId)}, {u"file_name"_s, u"https://example.com/doc"_s},
                                               {u"file_url"_s, u"https://example.com/doc"_s}, {u"file_type"_s, u"link"_s},
                                               {u"text_status"_s, u"unsupported"_s}}));

    const QString base = u"https://project.example.co/storage/v1/object/public/attachments/"_s;
    rc.transport->clear();
    test::finish(knowledge().deleteAttachment(KnowledgeAttachment{.id = tagA, .fileUrl = base + u"k/x.pdf"_s, .fileType = AttachmentType::link}));
    test::finish(knowledge().deleteAttachment(KnowledgeAttachment{.id = tagA, .fileUrl = u"https://elsewhere/x.pdf"_s}));
    refuse();
    test::finish(knowledge().deleteAttachment(KnowledgeAttachment{.id = tagA, .fileUrl = base + u"knowledge/e/a%20b.pdf?download=1"_s}));
    const QString rowDelete = u"DELETE knowledge_attachments?id=eq."_s + uuidUpper(tagA);
    EXPECT_EQ(lines(), (QStringList{rowDelete, rowDelete, u"DELETE storage:object/attachments"_s, rowDelete}));
    EXPECT_EQ(body(2).toObject()[u"prefixes"_s], (QJsonArray{u"knowledge/e/a b.pdf"_s}));

    rc.transport->clear();
    reply("[]");
    EXPECT_FALSE(test::finish(knowledge().entryForRecording(entryId)));
    EXPECT_EQ(lines()[0], u"GET knowledge_entries?select=id,workspace_id,title,body,type,source_recording_id,created_at,updated_at"
                          "&source_recording_id=eq."_s + uuidUpper(entryId) + u"&order=created_at.desc.nullslast&limit=1"_s);
}

}  // namespace
}  // namespace velmora
