#include "foundation/json_value.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora;
using namespace Qt::StringLiterals;
using velmora::test::jsonValue;

namespace {
JSONValue decode(const char* json) { return decodeJson<JSONValue>(jsonValue(json)); }
}  // namespace

TEST(JSONValueTest, DecodesEachCase) {
    EXPECT_NE(decode("true").asBool(), nullptr);
    EXPECT_NE(decode("1").asNumber(), nullptr);
    EXPECT_NE(decode(R"("true")").asString(), nullptr);
    EXPECT_TRUE(decode("null").isNull());
    EXPECT_TRUE(decode("[]").asArray()->isEmpty());
    EXPECT_TRUE(decode("{}").asObject()->isEmpty());
    EXPECT_TRUE(decode("[null]").asArray()->at(0).isNull());
    EXPECT_TRUE(decode(R"({"a": null})").asObject()->value(u"a"_s).isNull());
}

TEST(JSONValueTest, EqualityAndHashingAgree) {
    struct Case {
        JSONValue a, b;
        bool equal;
    };
    const Case cases[] = {
        {decode("1"), decode("1.0"), true},
        {JSONValue::number(0.0), JSONValue::number(-0.0), true},
        {JSONValue::boolean(true), JSONValue::number(1), false},
        {decode(R"({"a": 1, "b": [true, "x"]})"), decode(R"({"b": [true, "x"], "a": 1})"), true},
        {decode("[1, 2]"), decode("[2, 1]"), false},
        {JSONValue::string(u"caf\u00e9"_s), JSONValue::string(u"cafe\u0301"_s), true},
        {decode("9007199254740993"), decode("9007199254740992"), true},
        {JSONValue::null(), JSONValue::string(u""_s), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a == c.b, c.equal) << jsonBytes(c.a.toQt()).constData() << " vs " << jsonBytes(c.b.toQt()).constData();
        if (c.equal) {
            EXPECT_EQ(qHash(c.a, 7), qHash(c.b, 7));
        }
    }
    const JSONValue nan = JSONValue::number(std::nan(""));
    EXPECT_FALSE(nan == nan);
}

TEST(JSONValueTest, RoundTripsAndReadsAbsentAsNone) {
    const JSONValue doc = decode(R"({"type": "doc", "content": [{"text": "hi", "marks": null, "n": 2.5}]})");
    EXPECT_EQ(decodeJsonBytes<JSONValue>(jsonBytes(encodeJson(doc))), doc);
    const JsonIn in(velmora::test::jsonObject(R"({"rich": null})"));
    EXPECT_EQ(in.optional<JSONValue>("rich"_L1), std::nullopt);
    EXPECT_EQ(in.optional<JSONValue>("missing"_L1), std::nullopt);
}
