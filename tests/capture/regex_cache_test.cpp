#include <gtest/gtest.h>

#include <QThread>

#include "capture/regex_cache.h"
#include "capture_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;
constexpr auto kCaseInsensitive = QRegularExpression::CaseInsensitiveOption;

TEST(PatternCache, CompilesOncePerOptionsAndPattern) {
    EXPECT_FALSE(Rx::Cache::regex(u"(unclosed"_s, kCaseInsensitive).has_value());
    EXPECT_FALSE(Rx::Cache::regex(u"(unclosed"_s, kCaseInsensitive).has_value());
    EXPECT_FALSE(Rx::Cache::contains(u"(unclosed"_s, kCaseInsensitive));

    const auto insensitive = Rx::Cache::regex(u"abc"_s, kCaseInsensitive);
    const auto sensitive = Rx::Cache::regex(u"abc"_s);
    ASSERT_TRUE(insensitive && sensitive);
    EXPECT_TRUE(insensitive->match(u"ABC"_s).hasMatch());
    EXPECT_FALSE(sensitive->match(u"ABC"_s).hasMatch());
    EXPECT_TRUE(Rx::Cache::contains(u"abc"_s, kCaseInsensitive));
    EXPECT_TRUE(Rx::Cache::contains(u"abc"_s, QRegularExpression::NoPatternOption));
}

TEST(PatternCache, PatternsReadAsInICU) {
    struct Case {
        QString pattern;
        QString text;
        bool matches;
    };
    const std::vector<Case> cases{
        {uR"(\bcaffè\b)"_s, u"un caffè."_s, true},          // \b around non-ASCII letters
        {uR"(^\d+$)"_s, u"٤٢"_s, true},                      // \d is any decimal digit
        {uR"(a\sb)"_s, u"a\u00a0b"_s, true},                 // \s includes no-break space
        {uR"(^ab$)"_s, u"ab\u2028"_s, true},                 // $ before a final line separator
        {uR"(a.b)"_s, u"a\rb"_s, false},                     // . stops at any line break
        {uR"(^[a-z]+$)"_s, u"ÉTÉ"_s, false},
        {uR"((?<![\p{L}\d])ann)"_s, u"xann"_s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern.toStdString());
        const auto rx = Rx::Cache::regex(c.pattern, kCaseInsensitive);
        ASSERT_TRUE(rx.has_value());
        EXPECT_EQ(rx->match(c.text).hasMatch(), c.matches);
    }
}

TEST(PatternCache, Groups) {
    const QString text = u"x ab"_s;
    const auto rx = Rx::Cache::regex(u"(a)(z)?(b)"_s);
    ASSERT_TRUE(rx.has_value());
    const QRegularExpressionMatch match = rx->match(text);
    EXPECT_EQ(Rx::group(match, 0, text), u"ab"_s);
    EXPECT_EQ(Rx::group(match, 1, text), u"a"_s);
    EXPECT_EQ(Rx::group(match, 2, text), std::nullopt);
    EXPECT_EQ(Rx::group(match, 3, text), u"b"_s);
    EXPECT_EQ(Rx::group(match, 4, text), std::nullopt);
    EXPECT_EQ(TextRange::of(match), (TextRange{2, 4}));
}

TEST(PatternCache, ManyThreadsAtOnce) {
    std::vector<std::unique_ptr<QThread>> threads;
    std::atomic<int> matched{0};
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back(QThread::create([&matched] {
            for (int i = 0; i < 200; ++i) {
                const auto rx = Rx::Cache::regex(u"shared-(\\d+)-%1"_s.arg(i % 20), kCaseInsensitive);
                if (rx && rx->match(u"SHARED-7-%1"_s.arg(i % 20)).hasMatch()) ++matched;
            }
        }));
        threads.back()->start();
    }
    for (auto& thread : threads) thread->wait();
    EXPECT_EQ(matched.load(), 8 * 200);
}

}  // namespace
}  // namespace velmora
