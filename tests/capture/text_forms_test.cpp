#include <gtest/gtest.h>

#include "capture/text_forms.h"
#include "capture_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

TEST(TextForms, FoldedFormKeepsTheLength) {
    const std::vector<std::pair<QString, QString>> cases{
        {u"Venerdì Entro L’Una"_s, u"venerdi entro l'una"_s},
        {u"‘a’ ‛b´ `c`"_s, u"'a' 'b' 'c'"_s},
        {u"ÀÉÎÕÜ Ç ñ"_s, u"aeiou c n"_s},
        {u"İstanbul"_s, u"istanbul"_s},
        // Folds that would change the length keep the lower-case form (or the character).
        {u"Straße ẞ"_s, u"straße ß"_s},
        {u"ﬁle"_s, u"ﬁle"_s},
        // A decomposed accent keeps its mark rather than shifting the offsets after it.
        {u"cafe\u0301 X"_s, u"cafe\u0301 x"_s},
        {u"𝐀bc"_s, u"𝐀bc"_s},
        {QString(), QString()},
    };
    for (const auto& [text, folded] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(foldedForm(text), folded);
        EXPECT_EQ(foldedForm(text).size(), text.size());
    }
    EXPECT_EQ(foldedKey(u"Jose\u0301"_s), u"jose"_s);
}

TEST(TextForms, CasingAndCounting) {
    EXPECT_EQ(lowerCased(u"İ"_s), u"i\u0307"_s);
    EXPECT_EQ(upperCasedFirst(u"ßig deal"_s), u"SSig deal"_s);
    EXPECT_EQ(upperCasedFirst(u"e\u0301clair"_s), u"E\u0301clair"_s);
    EXPECT_EQ(upperCasedFirst(QString()), QString());
    EXPECT_EQ(characterCount(u"e\u0301a"_s), 2);
    EXPECT_EQ(characterCount(u"👍🏽x"_s), 2);
    EXPECT_TRUE(canonicallyEqual(u"caf\u00e9"_s, u"cafe\u0301"_s));
    EXPECT_FALSE(canonicallyEqual(u"cafe"_s, u"caf\u00e9"_s));
    EXPECT_EQ(trimmedOfSpaces(u"\t\u00a0 Ann \n"_s), u"Ann \n"_s);
}

TEST(TextForms, Numbers) {
    const std::vector<std::pair<QString, std::optional<qint64>>> integers{
        {u"42"_s, 42}, {u"+42"_s, 42}, {u"-42"_s, -42}, {u"007"_s, 7}, {u" 42"_s, std::nullopt}, {u"42 "_s, std::nullopt},
        {u"4 2"_s, std::nullopt}, {u""_s, std::nullopt}, {u"-"_s, std::nullopt}, {u"٤٢"_s, std::nullopt},
        {u"9223372036854775807"_s, std::numeric_limits<qint64>::max()},
        {u"-9223372036854775808"_s, std::numeric_limits<qint64>::min()},
        {u"9223372036854775808"_s, std::nullopt}, {u"1e3"_s, std::nullopt},
    };
    for (const auto& [text, value] : integers) EXPECT_EQ(decimalInteger(text), value) << text.toStdString();

    const std::vector<std::pair<QString, std::optional<double>>> numbers{
        {u"1.5"_s, 1.5}, {u"2"_s, 2.0}, {u"+0.25"_s, 0.25}, {u"1,5"_s, std::nullopt}, {u"inf"_s, std::nullopt},
        {u"nan"_s, std::nullopt}, {u"1e3"_s, std::nullopt}, {u"."_s, std::nullopt}, {QString(400, u'9'), std::nullopt},
    };
    for (const auto& [text, value] : numbers) EXPECT_EQ(decimalNumber(text), value) << text.toStdString();

    EXPECT_EQ(roundedToInteger(0.5), 1);
    EXPECT_EQ(roundedToInteger(-0.5), -1);
    EXPECT_EQ(roundedToInteger(9.3e18), std::nullopt);
}

}  // namespace
}  // namespace velmora
