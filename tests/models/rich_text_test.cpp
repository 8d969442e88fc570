// The one-line brief of a project and the plain text of rich documents.
#include <gtest/gtest.h>

#include "foundation/json_coding.h"
#include "models/project.h"
#include "models/rich_text.h"
#include "support/qt_printers.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

JSONValue document(const char* json) { return decodeJsonBytes<JSONValue>(QByteArray(json)); }

const char* const twoBlocks =
    R"([{"type":"paragraph","content":[{"type":"text","text":"Launch plan"}]},)"
    R"({"type":"paragraph","content":[{"type":"link","href":"https://x.example","content":[{"type":"text","text":"for spring"}]}]}])";

TEST(RichText, BriefTextPrefersThePlainDescription) {
    struct Case {
        const char* name;
        std::optional<QString> description;
        std::optional<JSONValue> rich;
        QString brief;
    };
    const std::vector<Case> cases{
        {"plain wins", u"  Ship it \n"_s, document(twoBlocks), u"Ship it"_s},
        {"no description", std::nullopt, document(twoBlocks), u"Launch plan\nfor spring"_s},
        {"blank description", u" \t\n\u2028 "_s, document(twoBlocks), u"Launch plan\nfor spring"_s},
        {"no-break spaces only", u"\u00a0\u00a0"_s, std::nullopt, QString()},
        {"neither", std::nullopt, std::nullopt, QString()},
        {"a rich object, not a list", std::nullopt, document(R"({"type":"paragraph","content":[{"type":"text","text":"x"}]})"),
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project project;
        project.description = c.description;
        project.descriptionRich = c.rich;
        EXPECT_EQ(RichText::briefText(project), c.brief);
    }
}

TEST(RichText, SingleLineJoinsTheNonBlankLines) {
    const std::vector<std::pair<QString, QString>> cases{
        {u"  two  words \n\n\tlast\r\n"_s, u"two  words last"_s},
        {u"Launch plan\nfor spring"_s, u"Launch plan for spring"_s},
        {QString(), QString()},
        {u" \t\n\r\n "_s, QString()},
        {u"a\u2029b\u0085c\u000bd\u000ce"_s, u"a b c d e"_s},
        {u"\u00a0\u00a0\nkept"_s, u"kept"_s},
        {u"already one line"_s, u"already one line"_s},
    };
    for (const auto& [text, line] : cases) EXPECT_EQ(RichText::singleLine(text), line) << text.toStdString();
}

}  // namespace
}  // namespace velmora
