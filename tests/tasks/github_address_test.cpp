// Reading typed text as a GitHub pull request or issue address.
#include <gtest/gtest.h>

#include "tasks/github_address.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

TEST(GitHubAddress, EachKindPassesOnlyItsOwnTest) {
    struct Case {
        const char16_t* text;
        bool pr, issue;
    };
    const Case cases[] = {
        {u"https://github.com/acme/app/pull/42", true, false},
        {u"https://github.com/acme/app/issues/7", false, true},
        {u"https://github.com/acme/app/pull/42/files", true, false},
        {u"https://github.com/acme/app/pull/42#discussion_r1", true, false},
        {u"https://github.com/acme/app/pull/42?diff=split", true, false},
        {u"https://github.com/acme/app/pull/42/", true, false},
        {u"HTTPS://GITHUB.COM/ACME/APP/PULL/42", true, false},
        {u"https://github.com//acme//app//pull//42", true, false},
        {u"  https://github.com/acme/app/issues/7  ", false, true},
        {u"https://notgithub.com/acme/app/pull/42", true, false},  // a substring match
        {u"see github.com/acme/app/pull/9 please", true, false},
        {u"https://github.com/acme/app/pull/", false, false},
        {u"https://github.com/acme/app/pull/abc", false, false},
        {u"https://github.com/acme/app/pulls/42", false, false},
        {u"https://github.com/acme/app/issue/7", false, false},
        {u"https://github.com/acme/app/pull/12345678901234567890", false, false},
        {u"https://github.com/acme/app/pull/9223372036854775807", true, false},
        {u"https://github.com/acme/app/pull/\u0664\u0662", false, false},  // Arabic-Indic digits
        {u"https://github.com/acme/app/pull/4\u0662", false, false},
        {u"/acme/app/pull/42", false, false},
        {u"#42", false, false},
        {u"", false, false},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(looksLikePrURL(text), c.pr);
        EXPECT_EQ(looksLikeIssueURL(text), c.issue);
    }
}

}  // namespace
}  // namespace velmora
