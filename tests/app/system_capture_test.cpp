#include "app/app_delegate.h"
#include "app/system_capture.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

TEST(SystemCaptureDraftTest, FirstLineIsTheSentenceTheRestTheBody) {
    struct Case {
        const char* name;
        QString text;
        SystemCapture::Draft draft;
    };
    const std::vector<Case> cases{
        {"one line", u"  Water the plants \t"_s, {u"Water the plants"_s, std::nullopt}},
        {"two lines", u"Write report\nwith the Q3 numbers\n\n"_s, {u"Write report"_s, u"with the Q3 numbers"_s}},
        {"link goes after the rest", u"Read www.example.com/a soon\nslowly"_s,
         {u"Read soon"_s, u"slowly\n\nhttps://www.example.com/a"_s}},
        {"title from the link", u"https://example.com/x"_s, {u"example.com: x"_s, u"https://example.com/x"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SystemCapture::Draft draft = SystemCapture::Draft::fromText(c.text);
        EXPECT_EQ(draft.title, c.draft.title);
        EXPECT_EQ(draft.body, c.draft.body);
        EXPECT_EQ(draft.priority, TaskPriority::medium);
    }
}

TEST(AppDelegateTest, OnlyFileUrlsReachTheFileImport) {
    const QList<QUrl> opened{QUrl(u"https://example.com/page"_s), QUrl::fromLocalFile(u"/tmp/a.pdf"_s),
                             QUrl(u"velmora://task/00000000-0000-4000-8000-000000000001"_s),
                             QUrl::fromLocalFile(u"/tmp/b.txt"_s)};
    const QList<QUrl> files{QUrl::fromLocalFile(u"/tmp/a.pdf"_s), QUrl::fromLocalFile(u"/tmp/b.txt"_s)};
    EXPECT_EQ(AppDelegate::fileUrls(opened), files);
    EXPECT_TRUE(AppDelegate::fileUrls({QUrl(u"https://example.com"_s)}).isEmpty());
}

}  // namespace
}  // namespace velmora
