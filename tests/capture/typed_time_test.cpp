#include <gtest/gtest.h>

#include "capture/typed_time.h"
#include "capture_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

TEST(TypedTime, Lengths) {
    const std::vector<std::pair<QString, std::optional<qint64>>> cases{
        {u"90"_s, 90}, {u"90m"_s, 90}, {u"90 min"_s, 90}, {u"90mins"_s, 90}, {u"90 minutes"_s, 90}, {u"90 minuti"_s, 90},
        {u"1h"_s, 60}, {u"1H"_s, 60}, {u"1 hour"_s, 60}, {u"1hours"_s, 60},
        {u"1h30"_s, 90}, {u"1h30m"_s, 90}, {u"1h30min"_s, 90}, {u"1 h 30 min"_s, 90}, {u"1H30M"_s, 90},
        {u"1.5h"_s, 90}, {u"1,5h"_s, 90}, {u"1.5 hours"_s, 90}, {u"1,25h"_s, 75}, {u"1.5h30"_s, 120},
        {u"2h"_s, 120}, {u"2hours"_s, 120}, {u"2hore"_s, 120}, {u"2ore"_s, std::nullopt}, {u"2 ore"_s, std::nullopt},
        {u"0.01h"_s, 1}, {u"0h"_s, std::nullopt}, {u"0"_s, std::nullopt}, {u"1441"_s, std::nullopt},
        {u"0.005h"_s, std::nullopt}, {u"1440"_s, 1440}, {u"2"_s, 2}, {u"25h"_s, 1500}, {u"30h"_s, 1800},
        {u"90 m 30"_s, std::nullopt}, {u"h2"_s, std::nullopt}, {QString(), std::nullopt}, {u"   "_s, std::nullopt},
        {u"1 h 3 0"_s, 90}, {u"1\th"_s, std::nullopt},
        {u"45 minutes"_s, 45}, {u"45 minuti"_s, 45}, {u"1 minute"_s, std::nullopt}, {u"1 minuto"_s, std::nullopt},
        {u"1h30mins"_s, std::nullopt},
        {u"99999999999999999999"_s, std::nullopt},
        // Hours whose minutes leave 64 bits read as nothing.
        {QString(100, u'9') + u"h"_s, std::nullopt},
        {u"1h99999999999999999999"_s, 60},
    };
    for (const auto& [text, minutes] : cases) EXPECT_EQ(TypedTime::length(text), minutes) << text.toStdString();
}

TEST(TypedTime, Groups) {
    EXPECT_EQ(TypedTime::groups(u"(a)(x)?(b)"_s, u"zab"_s), (QStringList{u"ab"_s, u"a"_s, u""_s, u"b"_s}));
    EXPECT_EQ(TypedTime::groups(u"a"_s, u"A"_s), std::nullopt);  // case-sensitive
    EXPECT_EQ(TypedTime::groups(u"(unclosed"_s, u"unclosed"_s), std::nullopt);
    EXPECT_EQ(TypedTime::groups(u"^b$"_s, u"ab"_s), std::nullopt);
}

TEST(TypedTime, ValuesCompareFieldByField) {
    const TypedTime::Reading reading{test::at(2025, 3, 5, 0), 600, true, 30};
    EXPECT_EQ(reading, (TypedTime::Reading{test::at(2025, 3, 5, 0), 600, true, 30}));
    EXPECT_NE(reading, (TypedTime::Reading{test::at(2025, 3, 5, 0), 600, false, 30}));
    EXPECT_NE(reading, (TypedTime::Reading{test::at(2025, 3, 5, 0), std::nullopt, true, 30}));
    EXPECT_EQ((TaskDuePickerQuick{u"Today"_s, test::at(2025, 3, 5, 0)}), (TaskDuePickerQuick{u"Today"_s, test::at(2025, 3, 5, 0)}));
}

}  // namespace
}  // namespace velmora
