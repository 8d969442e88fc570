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
    }
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const QUuid kId(u"8f3c2a1e-1234-4abc-9def-0123456789ab"_s);

TEST(DeepLink, ParsesTheGrammar) {
    struct Case {
        QString url;
        std::optional<DeepLink> link;
    };
    const std::vector<Case> cases{
        {u"VELMORA://TASK/8f3c2a1e-1234-4abc-9def-0123456789ab"_s, DeepLink::task(kId)},
        {u"velmora:///task/8F3C2A1E-1234-4ABC-9DEF-0123456789AB"_s, DeepLink::task(kId)},
        {u"velmora://task/8F3C2A1E-1234-4ABC-9DEF-0123456789AB/extra?x=1#y"_s, DeepLink::task(kId)},
        {u"velmora://task"_s, std::nullopt},
        {u"velmora://task/not-an-id"_s, std::nullopt},
        {u"velmora://room"_s, std::nullopt},
        {u"velmora://room/not-an-id"_s, std::nullopt},
        {u"velmora://room/8F3C2A1E-1234-4ABC-9DEF-0123456789AB"_s, DeepLink::room(kId)},
        {u"velmora://focus/not-an-id"_s, DeepLink::focus()},
        {u"velmora://focus"_s, DeepLink::focus()},
        {u"velmora://focus/8f3c2a1e-1234-4abc-9def-0123456789ab"_s, DeepLink::focus(kId)},
        {u"velmora://Section/Inbox"_s, DeepLink::forSection(u"inbox"_s)},
        {u"velmora://section/My%20Tasks"_s, DeepLink::forSection(u"my tasks"_s)},
        {u"velmora://section/a/b"_s, DeepLink::forSection(u"a"_s)},
        {u"velmora://section"_s, std::nullopt},
        {u"velmora://call"_s, DeepLink::joinNextCall()},
        {u"velmora://joinNextCall"_s, std::nullopt},
        {u"velmora://capture/anything"_s, DeepLink::capture()},
        {u"velmora://auth-callback?code=abc"_s, std::nullopt},
        {u"velmora://"_s, std::nullopt},
        {u"https://velmora.example/task/8F3C2A1E-1234-4ABC-9DEF-0123456789AB"_s, std::nullopt},
        {u"file:///task/8F3C2A1E-1234-4ABC-9DEF-0123456789AB"_s, std::nullopt},
        {u"task/8F3C2A1E-1234-4ABC-9DEF-0123456789AB"_s, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        EXPECT_EQ(DeepLink::fromUrl(QUrl(c.url)), c.link);
    }
}

TEST(DeepLink, BuildsAndReadsBack) {
    struct Case {
        DeepLink link;
        QString text;
        DeepLink readBack;
    };
    const std::vector<Case> cases{
        {DeepLink::task(kId), u"velmora://task/8F3C2A1E-1234-4ABC-9DEF-0123456789AB"_s, DeepLink::task(kId)},
        {DeepLink::focus(kId), u"velmora://focus/8F3C2A1E-1234-4ABC-9DEF-0123456789AB"_s, DeepLink::focus(kId)},
        {DeepLink::focus(), u"velmora://focus"_s, DeepLink::focus()},
        {DeepLink::room(kId), u"velmora://room/8F3C2A1E-1234-4ABC-9DEF-0123456789AB"_s, DeepLink::room(kId)},
        {DeepLink::capture(), u"velmora://capture"_s, DeepLink::capture()},
        {DeepLink::joinNextCall(), u"velmora://call"_s, DeepLink::joinNextCall()},
        // Names keep their case in the link and come back lower-cased.
        {DeepLink::forSection(u"Inbox"_s), u"velmora://section/Inbox"_s, DeepLink::forSection(u"inbox"_s)},
        {DeepLink::forSection(u"a/b"_s), u"velmora://section/a/b"_s, DeepLink::forSection(u"a"_s)},
        {DeepLink::forSection(u"My Tasks"_s), u"velmora://section/My%20Tasks"_s, DeepLink::forSection(u"my tasks"_s)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(c.link.urlText(), c.text);
        EXPECT_EQ(c.link.url().toString(QUrl::FullyEncoded), c.text);
        EXPECT_EQ(DeepLink::fromUrl(c.link.url()), c.readBack);
    }
}

TEST(DeepLink, SignInCallback) {
    EXPECT_EQ(DeepLink::authCallbackURL(), QUrl(u"velmora://auth-callback"_s));
    EXPECT_TRUE(DeepLink::isAuthCallback(DeepLink::authCallbackURL()));
    EXPECT_TRUE(DeepLink::isAuthCallback(QUrl(u"VELMORA://Auth-Callback/x?code=1#f"_s)));
    EXPECT_FALSE(DeepLink::isAuthCallback(QUrl(u"https://auth-callback"_s)));
    EXPECT_FALSE(DeepLink::isAuthCallback(QUrl(u"velmora:auth-callback"_s)));
}

}  // namespace
}  // namespace velmora
