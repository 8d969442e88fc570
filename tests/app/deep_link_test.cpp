#include "bridge/deep_link.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(DeepLink, LinkTextMatchesTheEncodedUrl) {
    const QUuid id(QStringLiteral("8f3c2a1e-1234-4abc-9def-0123456789ab"));
    struct Case {
        DeepLink link;
        QString text;
    };
    const std::vector<Case> cases{
        {DeepLink::task(id), QStringLiteral("velmora://task/8F3C2A1E-1234-4ABC-9DEF-0123456789AB")},
        {DeepLink::forSection(QStringLiteral("8F3C2A1E-1234-4ABC-9DEF-0123456789AB")),
         QStringLiteral("velmora://section/8F3C2A1E-1234-4ABC-9DEF-0123456789AB")},
        {DeepLink::forSection(QStringLiteral("today")), QStringLiteral("velmora://section/today")},
        {DeepLink::forSection(QStringLiteral("team room")), QStringLiteral("velmora://section/team%20room")},
        {DeepLink::forSection(QStringLiteral("café?x#y")), QStringLiteral("velmora://section/caf%C3%A9%3Fx%23y")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(c.link.urlText(), c.text);
        EXPECT_EQ(c.link.url().toString(QUrl::FullyEncoded), c.text);
        EXPECT_EQ(DeepLink::fromUrl(QUrl(c.text)), c.link);
    }
}

TEST(DeepLink, ReadsOnlyItsOwnForms) {
    const QUuid id(QStringLiteral("8f3c2a1e-1234-4abc-9def-0123456789ab"));
    EXPECT_EQ(DeepLink::fromUrl(QUrl(QStringLiteral("velmora://task/8f3c2a1e-1234-4abc-9def-0123456789ab"))),
              DeepLink::task(id));
    EXPECT_EQ(DeepLink::fromUrl(QUrl(QStringLiteral("velmora://section/100%25%20done"))),
              DeepLink::forSection(QStringLiteral("100% done")));
    for (const char* text : {"velmora://task/not-an-id", "velmora://section/", "velmora://section",
                             "https://task/8F3C2A1E-1234-4ABC-9DEF-0123456789AB", "velmora://inbox/today", "velmora:"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(DeepLink::fromUrl(QUrl(QString::fromLatin1(text))), std::nullopt);
    }
}

}  // namespace
}  // namespace velmora
