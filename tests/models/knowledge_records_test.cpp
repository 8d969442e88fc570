#include "models/knowledge.h"
#include "models/knowledge_attachment.h"

#include "model_test_support.h"

using namespace velmora;
using namespace velmora::test;
using namespace Qt::StringLiterals;

namespace {
const QUuid kA = uuid("11111111-1111-4111-8111-111111111111");
const QUuid kB = uuid("22222222-2222-4222-8222-222222222222");

KnowledgeTag tag(QString slug) {
    return KnowledgeTag{.id = kA, .workspaceId = kB, .name = slug, .slug = slug};
}
}  // namespace

TEST(KnowledgeEntry, DecodingAndEncoding) {
    runDecodeCases<KnowledgeEntry>({
        {"only ids", R"({"id":"11111111-1111-4111-8111-111111111111","workspace_id":"22222222-2222-4222-8222-222222222222"})", false,
         [](const KnowledgeEntry& e) {
             EXPECT_EQ(e.title, u""_s);
             EXPECT_EQ(e.type, KnowledgeEntryType::note);
             EXPECT_EQ(keysOf(encode(e)), sortedKeys({"id", "workspace_id", "title", "body", "type"}));
             expectRoundTrip(e);
         }},
        {"unknown type and null rich body", R"({"id":"11111111-1111-4111-8111-111111111111",
            "workspace_id":"22222222-2222-4222-8222-222222222222","type":"video","body_rich":null})",
         false,
         [](const KnowledgeEntry& e) {
             EXPECT_EQ(e.type, KnowledgeEntryType::note);
             EXPECT_FALSE(e.bodyRich);
         }},
        {"rich body", R"({"id":"11111111-1111-4111-8111-111111111111","workspace_id":"22222222-2222-4222-8222-222222222222",
            "type":"solution","body_rich":{"type":"doc","content":[1,"a",true]}})",
         false, [](const KnowledgeEntry& e) { expectRoundTrip(e); }},
        {"number as type", R"({"id":"11111111-1111-4111-8111-111111111111","workspace_id":"22222222-2222-4222-8222-222222222222",
            "type":3})",
         true},
        {"number as title", R"({"id":"11111111-1111-4111-8111-111111111111","workspace_id":"22222222-2222-4222-8222-222222222222",
            "title":3})",
         true},
        {"bad uuid", R"({"id":"nope","workspace_id":"22222222-2222-4222-8222-222222222222"})", true},
    });
    KnowledgeEntry e{.id = kA, .workspaceId = kB, .bodyRich = JSONValue::null()};
    EXPECT_TRUE(encode(e).value("body_rich"_L1).isNull());
    EXPECT_TRUE(encode(e).contains("body_rich"_L1));
}

TEST(KnowledgeTag, DecodingAndItems) {
    const KnowledgeTag plain = decode<KnowledgeTag>(
        R"({"id":"11111111-1111-4111-8111-111111111111","workspace_id":"22222222-2222-4222-8222-222222222222","name":"Ops","color":null})");
    EXPECT_EQ(plain.slug, u""_s);
    EXPECT_EQ(plain.color, u"#6366f1"_s);
    EXPECT_EQ(decode<KnowledgeTag>(R"({"id":"11111111-1111-4111-8111-111111111111",
        "workspace_id":"22222222-2222-4222-8222-222222222222","name":"Ops","color":"blue"})")
                  .color,
              u"blue"_s);
    EXPECT_THROW(decode<KnowledgeTag>(R"({"id":"11111111-1111-4111-8111-111111111111","workspace_id":"22222222-2222-4222-8222-222222222222"})"),
                 JsonDecodeError);

    const KnowledgeItem item = decode<KnowledgeItem>(
        R"({"entry":{"id":"11111111-1111-4111-8111-111111111111","workspace_id":"22222222-2222-4222-8222-222222222222"}})");
    EXPECT_TRUE(item.tags.isEmpty() && item.attachments.isEmpty());
    EXPECT_EQ(item.id(), kA);
    EXPECT_EQ(encode(item).value("tags"_L1), QJsonValue(QJsonArray{}));
    EXPECT_EQ(encode(item).value("attachments"_L1), QJsonValue(QJsonArray{}));
    EXPECT_THROW(decode<KnowledgeItem>(R"({"entry":{"id":"11111111-1111-4111-8111-111111111111",
        "workspace_id":"22222222-2222-4222-8222-222222222222"},"tags":[{"id":"11111111-1111-4111-8111-111111111111"}]})"),
                 JsonDecodeError);

    KnowledgeItem full{item.entry, {tag(u"a"_s), tag(u"b"_s)}, {KnowledgeAttachment{.id = kA, .entryId = kA}}};
    expectRoundTrip(full);
    KnowledgeItem swapped = full;
    std::swap(swapped.tags[0], swapped.tags[1]);
    EXPECT_FALSE(swapped == full);
}

TEST(KnowledgeTag, Slugs) {
    const std::vector<std::pair<QString, QString>> cases{
        {u"Café Menu"_s, u"cafe-menu"_s},
        {u"  Q3 -- Road_map!  "_s, u"q3-road-map"_s},
        {u"R&D + QA"_s, u"r-d-qa"_s},
        {u"Ünïcödé"_s, u"unicode"_s},
        {u"Тест проекта"_s, u""_s},
        {u"Plan 👍🏽 B"_s, u"plan-b"_s},
    };
    for (const auto& [name, slug] : cases) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(KnowledgeTag::makeSlug(name), slug);
    }
}

TEST(KnowledgeTag, NearDuplicates) {
    const QList<KnowledgeTag> designRoadmap{tag(u"design"_s), tag(u"roadmap"_s)};
    struct Case {
        const char* name;
        QList<KnowledgeTag> tags;
        QString typed;
        std::optional<QString> expected;
    };
    const std::vector<Case> cases{
        {"one edit", designRoadmap, u"Roadmaps"_s, u"roadmap"_s},
        {"one deletion", designRoadmap, u"Road map"_s, u"roadmap"_s},
        {"exact slug", designRoadmap, u"Roadmap"_s, std::nullopt},
        {"too short", designRoadmap, u"Desi"_s, std::nullopt},
        {"digits differ", {tag(u"q4-plan"_s)}, u"Q3 plan"_s, std::nullopt},
        {"digits match", {tag(u"q3-plans"_s)}, u"Q3 plan"_s, u"q3-plans"_s},
        {"typed without digits", {tag(u"plans2"_s)}, u"plans"_s, u"plans2"_s},
        {"typed with digits", {tag(u"plans"_s)}, u"plans2"_s, std::nullopt},
        {"swap costs two under nine", {tag(u"abcdefhg"_s)}, u"abcdefgh"_s, std::nullopt},
        {"two edits from nine", {tag(u"engineering"_s)}, u"engneerng"_s, u"engineering"_s},
        {"earlier wins a tie", {tag(u"roadmapx"_s), tag(u"roadmapy"_s)}, u"roadmapz"_s, u"roadmapx"_s},
        {"exact later cancels", {tag(u"roadmaps"_s), tag(u"roadmap"_s)}, u"roadmap"_s, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = KnowledgeTag::nearDuplicateOf(c.typed, c.tags);
        EXPECT_EQ(found ? std::optional<QString>(found->slug) : std::nullopt, c.expected);
    }
    EXPECT_EQ(KnowledgeTag::editDistance(u"abc"_s, u"abcdef"_s, 2), 3);
    EXPECT_EQ(KnowledgeTag::editDistance(u"same"_s, u"same"_s, 0), 0);
    EXPECT_EQ(KnowledgeTag::editDistance(u""_s, u"ab"_s, 2), 2);
    EXPECT_EQ(KnowledgeTag::editDistance(u"e\u0301"_s, u"\u00e9"_s, 1), 0);  // canonically equal
    EXPECT_EQ(KnowledgeTag::editDistance(u"a\r\n"_s, u"a"_s, 1), 1);  // CR LF is one character
}

TEST(KnowledgePayloads, Encoding) {
    EXPECT_TRUE(encode(KnowledgeEntryPatch{}).isEmpty());
    KnowledgeEntryPatch patch{.bodyRich = PatchField<JSONValue>::clear()};
    EXPECT_TRUE(encode(patch).value("body_rich"_L1).isNull());
    patch.bodyRich = PatchField<JSONValue>::set(JSONValue::null());
    EXPECT_TRUE(encode(patch).contains("body_rich"_L1) && encode(patch).value("body_rich"_L1).isNull());

    KnowledgeEntryInsert insert{.workspaceId = kA, .title = u"t"_s, .body = u"b"_s, .type = u"note"_s};
    EXPECT_FALSE(encode(insert).contains("body_rich"_L1));
    insert.bodyRich = JSONValue::null();
    EXPECT_TRUE(encode(insert).contains("body_rich"_L1));

    KnowledgeSearchParams search{.workspace = kA};
    EXPECT_EQ(keysOf(encode(search)), QStringList{u"p_workspace"_s});
    search.tagIds = QList<QUuid>{};
    EXPECT_EQ(encode(search).value("p_tag_ids"_L1), QJsonValue(QJsonArray{}));
    EXPECT_EQ(KnowledgeSearchParams::cleanedQuery(u" (a*b) "_s), u"a b"_s);
    EXPECT_FALSE(KnowledgeSearchParams::cleanedQuery(u" ,()*:%\"'\\ "_s));

    const KnowledgeEntryTag link{kA, kB};
    EXPECT_EQ(decode<KnowledgeEntryTag>(R"({"entry_id":"11111111-1111-4111-8111-111111111111",
        "tag_id":"22222222-2222-4222-8222-222222222222"})"),
              link);
    EXPECT_EQ(qHash(link), qHash(KnowledgeEntryTag{kA, kB}));
    EXPECT_EQ(keysOf(encode(KnowledgeMergeParams{kA, kB})), sortedKeys({"p_from", "p_into"}));
}

TEST(KnowledgeAttachment, DecodingAndDerivedValues) {
    const KnowledgeAttachment bare = decode<KnowledgeAttachment>(
        R"({"id":"11111111-1111-4111-8111-111111111111","entry_id":"22222222-2222-4222-8222-222222222222","text_status":"indexed",
            "file_type":"movie"})");
    EXPECT_EQ(bare.fileName, u"Untitled"_s);
    EXPECT_EQ(bare.fileType, AttachmentType::file);
    EXPECT_EQ(bare.textStatus, KnowledgeTextStatus::pending);
    EXPECT_FALSE(bare.fileSize || bare.mimeType || bare.uploadedBy || bare.createdAt);
    expectRoundTrip(bare);
    EXPECT_THROW(decode<KnowledgeAttachment>(R"({"id":"11111111-1111-4111-8111-111111111111",
        "entry_id":"22222222-2222-4222-8222-222222222222","file_size":"12"})"),
                 JsonDecodeError);

    struct Case {
        std::optional<QString> mime;
        QString symbol;
    };
    for (const auto& [mime, symbol] : std::vector<Case>{{std::nullopt, u"doc"_s},
                                                        {u"image/png"_s, u"photo"_s},
                                                        {u"Image/png"_s, u"doc"_s},
                                                        {u"video/mp4"_s, u"play.rectangle"_s},
                                                        {u"text/x-pdf"_s, u"doc.richtext"_s},
                                                        {u"text/plain"_s, u"doc.text"_s}}) {
        KnowledgeAttachment a = bare;
        a.mimeType = mime;
        EXPECT_EQ(a.symbolName(), symbol) << mime.value_or(u"none"_s).toStdString();
    }

    KnowledgeAttachment file = bare;
    EXPECT_FALSE(file.sizeLabel());
    file.fileSize = 0;
    EXPECT_FALSE(file.sizeLabel());
    file.fileSize = 1'500'000;
    EXPECT_EQ(file.sizeLabel(), u"1.5 MB"_s);
    file.textStatus = KnowledgeTextStatus::empty;
    EXPECT_EQ(file.textStatusNote(), u"No text inside, so Ask can't read it"_s);
    file.textStatus = KnowledgeTextStatus::unsupported;
    EXPECT_FALSE(file.textStatusNote());

    KnowledgeAttachment link = file;
    link.fileType = AttachmentType::link;
    link.textStatus = KnowledgeTextStatus::ok;
    EXPECT_FALSE(link.sizeLabel());
    EXPECT_FALSE(link.textStatusNote());
    EXPECT_EQ(link.symbolName(), u"link"_s);

    EXPECT_FALSE((PendingKnowledgeAttachment{kA, u"f"_s, QByteArray(), std::nullopt}.sizeLabel()));
    EXPECT_EQ((PendingKnowledgeAttachment{kA, u"f"_s, QByteArray(2048, 'x'), std::nullopt}.sizeLabel()), u"2 KB"_s);
}

TEST(KnowledgeAttachment, LinksAndStoragePaths) {
    EXPECT_EQ(normalizedLink(u"  Example.com/Page \n"_s), u"https://Example.com/Page"_s);
    EXPECT_EQ(normalizedLink(u"HTTP://Example.com"_s), u"HTTP://Example.com"_s);
    EXPECT_FALSE(normalizedLink(u" \n\t "_s));

    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123, Qt::UTC);
    const QString path = knowledgeStoragePath(kA, u"../Résumé (v2)/x.pdf"_s, moment);
    EXPECT_EQ(path, u"knowledge/11111111-1111-4111-8111-111111111111/1700000000123-.._Résumé__v2__x.pdf"_s);
    EXPECT_EQ(path.count(u'/'), 2);

    const KnowledgeAttachmentInsert insert{.entryId = kA, .fileName = u"a"_s, .fileUrl = u"u"_s, .textStatus = u"unsupported"_s};
    EXPECT_EQ(keysOf(encode(insert)), sortedKeys({"entry_id", "file_name", "file_url", "file_type", "text_status"}));
}
