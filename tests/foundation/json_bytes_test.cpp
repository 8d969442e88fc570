// The byte paths of JSON coding: what the reader refuses, what the writer escapes, and that
// text written by one always reads back through the other.
#include "foundation/json_coding.h"
#include "foundation/json_value.h"
#include "support/test_support.h"

#include <QJsonDocument>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace velmora;
using namespace Qt::StringLiterals;

namespace {

struct Person {
    QUuid id;
    QString name;
    std::optional<qint64> age;
    QList<QString> tags;
    static Person fromJson(const JsonIn& in) {
        return {in.required<QUuid>("id"_L1), in.required<QString>("name"_L1), in.optional<qint64>("age"_L1),
                in.defaulted<QList<QString>>("tags"_L1, {})};
    }
    void toJson(JsonOut& out) const {
        out.write("name"_L1, name);
        out.write("id"_L1, id);
        out.writeIfPresent("age"_L1, age);
        out.write("tags"_L1, tags);
    }
    friend bool operator==(const Person&, const Person&) = default;
};

QByteArray nested(int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); }

QString fromUnits(std::initializer_list<char16_t> units) {
    return QString(reinterpret_cast<const QChar*>(std::data(units)), qsizetype(units.size()));
}

}  // namespace

TEST(JsonBytes, MalformedInputIsADecodeErrorWithAReason) {
    struct Case {
        const char* name;
        QByteArray text;
        const char* reason;     // part of the description
        const char* path = "";  // where the error is reported
    };
    const Case cases[] = {
        {"empty", "", "holds no value"},
        {"only spaces", "  \n ", "holds no value"},
        {"not JSON at all", "<html>hello</html>", "structure is broken"},
        {"a bare word", "hello", "structure is broken"},
        {"a cut word", "tru", "not true, false or null"},
        {"binary", QByteArray("\x00\x01\x02\x03", 4), "not valid JSON"},
        {"truncated object", R"({"id":"a","name":"Ada")", "structure is broken"},
        {"truncated array", "[1,2", "structure is broken"},
        {"truncated string", R"(["abc)", "string is not closed"},
        {"truncated word", "[tru", "structure is broken"},
        {"text after the value", "[1] [2]", "structure is broken"},
        {"trailing comma", "[1,]", "structure is broken"},
        {"unquoted key", "{a:1}", "structure is broken"},
        {"invalid UTF-8 byte", "[\"\xff\"]", "not valid UTF-8"},
        {"overlong UTF-8", "[\"\xc0\xaf\"]", "not valid UTF-8"},
        {"cut UTF-8 sequence", "[\"\xe2\x82\"]", "not valid UTF-8"},
        {"UTF-8 of a surrogate", "[\"\xed\xa0\x80\"]", "not valid UTF-8"},
        {"unknown escape", R"(["\x41"])", "invalid escape"},
        {"bad hex escape", R"(["\u12G4"])", "invalid escape"},
        {"raw control character", "[\"a\nb\"]", "unescaped control character"},
        {"number too large for a double", "[1e400]", "number is malformed or out of range"},
        {"integer past 64 bits", "[18446744073709551616]", "number is malformed or out of range"},
        {"leading zero", "[01]", "number is malformed or out of range"},
        {"NaN", "[NaN]", "structure is broken"},
        {"duplicate key", R"({"a":1,"b":2,"a":3})", "the key \"a\" appears twice"},
        {"duplicate key deep inside", R"([{"x":[{}]},{"x":[{"k":1,"k":null}]}])", "the key \"k\" appears twice", "[1].x[0]"},
        {"duplicate among many keys",
         R"({"k01":1,"k02":1,"k03":1,"k04":1,"k05":1,"k06":1,"k07":1,"k08":1,"k09":1,"k10":1,"k11":1,"k05":2})",
         "the key \"k05\" appears twice"},
        {"nested too deeply", nested(100000), "nested more than 512 levels deep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            decodeJsonBytes<JSONValue>(c.text);
            ADD_FAILURE() << "decoded";
        } catch (const JsonDecodeError& e) {
            EXPECT_TRUE(e.description().startsWith(u"The given data was not valid JSON"_s)) << e.what();
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.reason))) << e.what();
            EXPECT_EQ(e.path(), QString::fromUtf8(c.path));
        }
        // A record fails the same way, never half-read.
        EXPECT_THROW(decodeJsonBytes<QList<Person>>(c.text), JsonDecodeError);
    }
    EXPECT_NO_THROW(decodeJsonBytes<JSONValue>(nested(JsonDocument::maxDepth)));
}

TEST(JsonBytes, NumbersKeepTheirExactValue) {
    EXPECT_EQ(decodeJsonBytes<qint64>("9223372036854775807"), std::numeric_limits<qint64>::max());
    EXPECT_EQ(decodeJsonBytes<qint64>("-9223372036854775808"), std::numeric_limits<qint64>::min());
    EXPECT_EQ(decodeJsonBytes<qint64>("1e3"), 1000);
    EXPECT_THROW(decodeJsonBytes<qint64>("9223372036854775808"), JsonDecodeError);  // fits only unsigned
    EXPECT_THROW(decodeJsonBytes<qint64>("2.5"), JsonDecodeError);
    EXPECT_THROW(decodeJsonBytes<int>("2147483648"), JsonDecodeError);
    EXPECT_EQ(decodeJsonBytes<double>("9223372036854775808"), 9223372036854775808.0);

    const double doubles[] = {0.1, -2.5, 1e300, -1e-300, std::numeric_limits<double>::denorm_min(), 123456789.0, -0.0, 3.0};
    for (const double d : doubles) {
        SCOPED_TRACE(d);
        const double back = decodeJsonBytes<double>(encodeJsonBytes(d));
        EXPECT_EQ(back, d);
        EXPECT_EQ(std::signbit(back), std::signbit(d));
    }
    for (const qint64 n : {qint64(0), qint64(-1), std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()})
        EXPECT_EQ(decodeJsonBytes<qint64>(encodeJsonBytes(n)), n);
    EXPECT_EQ(encodeJsonBytes(std::nan("")), "null");
    EXPECT_EQ(encodeJsonBytes(-std::numeric_limits<double>::infinity()), "null");
}

// Found by fuzzing: the shortest form of a whole double past 64 bits is a long integer, which
// the reader refuses; the writer gives those an exponent.
TEST(JsonBytes, WholeDoublesPastSixtyFourBitsReadBack) {
    const double doubles[] = {18446744073709551616.0, 1e20, 1.8446744073709552e19, -1e19, -9223372036854777856.0,
                              18446744073709549568.0, -9223372036854775808.0, 1.7976931348623157e308};
    for (const double d : doubles) {
        SCOPED_TRACE(d);
        const QByteArray text = encodeJsonBytes(d);
        EXPECT_EQ(decodeJsonBytes<double>(text), d) << text.constData();
        EXPECT_EQ(decodeJsonBytes<JSONValue>(encodeJsonBytes(JSONValue::number(d))), JSONValue::number(d));
    }
    EXPECT_EQ(encodeJsonBytes(1e20), "1e+20");
    EXPECT_EQ(encodeJsonBytes(18446744073709549568.0), "18446744073709549568");  // still fits unsigned
}

TEST(JsonBytes, WriterEscapesAwkwardStringsAndReadsThemBack) {
    QString longText;
    for (int i = 0; i < 200000; ++i) longText += (i % 7 == 0) ? u"\"é😀\n"_s : u"abc"_s;
    struct Case {
        const char* name;
        QString text;
        const char* written = nullptr;  // the exact JSON text, where it matters
    };
    const Case cases[] = {
        {"plain", u"Ada"_s, R"("Ada")"},
        {"quote and backslash", u"say \"hi\" \\ bye"_s, R"("say \"hi\" \\ bye")"},
        {"short escapes", u"\b\f\n\r\t"_s, R"("\b\f\n\r\t")"},
        {"other control characters", fromUnits({0x01, 0x1f, 0x7f}), "\"\\u0001\\u001f\x7f\""},
        {"NUL inside", fromUnits({u'a', 0, u'b'}), R"("a\u0000b")"},
        {"accents", u"café naïve"_s, "\"caf\xc3\xa9 na\xc3\xafve\""},
        {"emoji", u"😀👍🏽"_s},
        {"lone high surrogate", fromUnits({u'x', 0xD83D, u'y'}), R"("x\ud83dy")"},
        {"lone low surrogate", fromUnits({0xDE00}), R"("\ude00")"},
        {"high surrogate at the end", fromUnits({u'a', 0xD800})},
        {"surrogates the wrong way round", fromUnits({0xDE00, 0xD83D})},
        {"noncharacter U+FDD0", fromUnits({0xFDD0, u'a', 0xFDD0})},
        {"U+FDD0 next to a lone surrogate", fromUnits({0xFDD0, 0xD800, 0xFDD0, 0xFDD0, 0xDFFF})},
        {"line separators", u"a\u2028b\u2029c"_s},
        {"empty", QString(), R"("")"},
        {"very long", longText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray written = encodeJsonBytes(c.text);
        if (c.written) {
            EXPECT_EQ(written, QByteArray(c.written));
        }
        EXPECT_EQ(decodeJsonBytes<QString>(written), c.text);
        // Qt's reader agrees with ours.
        EXPECT_EQ(QJsonDocument::fromJson("[" + written + "]").array().at(0).toString(), c.text);
        // As a key, too, and inside free-form JSON.
        JSONValue::Object object;
        object.insert(c.text, JSONValue::string(c.text));
        const JSONValue value = JSONValue::object(object);
        EXPECT_TRUE(decodeJsonBytes<JSONValue>(encodeJsonBytes(value)) == value);
    }
}

TEST(JsonBytes, EscapedLoneSurrogatesReadIntoTheString) {
    const auto values = decodeJsonBytes<QList<QString>>(R"(["\ud800", "a\uDC00b", "\ud83d\ude00", "\uFDD0", "﷐"])");
    EXPECT_EQ(values, (QList<QString>{fromUnits({0xD800}), fromUnits({u'a', 0xDC00, u'b'}), u"😀"_s,
                                      fromUnits({0xFDD0}), fromUnits({0xFDD0})}));
    // Keys too; and a key that differs only by a lone surrogate is still the same key twice.
    const JSONValue object = decodeJsonBytes<JSONValue>(R"({"\ud800":1,"\udbff":2})");
    EXPECT_EQ(object.asObject()->size(), 2);
    EXPECT_TRUE(object.asObject()->contains(fromUnits({0xDBFF})));
    try {
        decodeJsonBytes<JSONValue>(R"({"\ud800":1,"\uD800":2})");
        ADD_FAILURE() << "decoded";
    } catch (const JsonDecodeError& e) {
        EXPECT_TRUE(e.description().contains(u"the key \"%1\" appears twice"_s.arg(fromUnits({0xD800})))) << e.what();
    }
}

TEST(JsonBytes, RecordsWriteTheirKeysInOrderAndReadThemInAnyOrder) {
    const Person ada{QUuid::fromString(u"8f3c2a1e-0b4d-4c6e-9a7b-1d2e3f405162"_s), u"Ada"_s, 36, {u"x"_s}};
    EXPECT_EQ(encodeJsonBytes(ada), R"({"name":"Ada","id":"8F3C2A1E-0B4D-4C6E-9A7B-1D2E3F405162","age":36,"tags":["x"]})");
    EXPECT_EQ(decodeJsonBytes<Person>(encodeJsonBytes(ada)), ada);
    EXPECT_EQ(encodeJsonBytes(QList<Person>{}), "[]");

    // Keys in any order, unknown keys around them, a key read twice or checked first.
    const QByteArray row = R"({"zz":[{"deep":true}],"tags":["a","b"],"age":null,"name":"Bo","id":"8f3c2a1e-0b4d-4c6e-9a7b-1d2e3f405162","z":1})";
    const JsonDocument document = JsonDocument::parse(row);
    const JsonIn in(document.root());
    EXPECT_TRUE(in.contains("id"_L1));
    EXPECT_FALSE(in.contains("missing"_L1));
    EXPECT_EQ(in.required<QString>("name"_L1), u"Bo"_s);
    EXPECT_EQ(in.required<QString>("name"_L1), u"Bo"_s);
    EXPECT_EQ(in.optional<qint64>("age"_L1), std::nullopt);
    EXPECT_EQ(in.required<QList<QString>>("tags"_L1), (QList<QString>{u"a"_s, u"b"_s}));
    EXPECT_EQ(in.raw("zz"_L1), QJsonValue(QJsonArray{QJsonObject{{u"deep"_s, true}}}));
    EXPECT_EQ(decodeJsonBytes<Person>(row).name, u"Bo"_s);

    // A key outside ASCII is found in its UTF-8 form.
    const JsonDocument accentedDocument = JsonDocument::parse("{\"caf\xc3\xa9\":1}");
    const JsonIn accented(accentedDocument.root());
    EXPECT_EQ(accented.required<qint64>(QLatin1StringView("caf\xe9")), 1);
}

TEST(JsonBytes, QtObjectsStillWorkBothWays) {
    // Bodies built by hand: Qt's object in, Qt's object out, and JsonOut's own object.
    const JsonIn in(test::jsonObject(R"({"name":"Cy","id":"8f3c2a1e-0b4d-4c6e-9a7b-1d2e3f405162"})"));
    EXPECT_EQ(Person::fromJson(in).name, u"Cy"_s);
    JsonOut out;
    out.write("b"_L1, 1);
    out.writeRaw("a"_L1, QJsonObject{{u"n"_s, QJsonValue::Null}});
    EXPECT_EQ(out.object(), test::jsonObject(R"({"a":{"n":null},"b":1})"));
    EXPECT_EQ(out.takeBytes(), R"({"b":1,"a":{"n":null}})");
    EXPECT_TRUE(out.object().isEmpty());
    EXPECT_EQ(jsonBytes(QJsonValue(QJsonArray{1, 2.5, u"x"_s, true})), R"([1,2.5,"x",true])");
    EXPECT_EQ(parseJsonBytes("[9007199254740993]").toArray().at(0).toInteger(), 9007199254740993LL);
}

// Random strings of any UTF-16 units (surrogates, controls, quotes, noncharacters) written
// and read back, alone, as keys and inside records.
TEST(JsonBytes, RandomStringsRoundTrip) {
    QRandomGenerator random(20250301);
    const char16_t awkward[] = {u'"', u'\\', 0, 0x1f, 0x7f, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xFDD0, 0xFFFF, 0xE000, u'/'};
    for (int round = 0; round < 2000; ++round) {
        QString text;
        const int length = int(random.bounded(24));
        for (int i = 0; i < length; ++i) {
            switch (random.bounded(4)) {
            case 0: text += QChar(awkward[random.bounded(int(std::size(awkward)))]); break;
            case 1: text += QChar(char16_t(0x20 + random.bounded(0x5f))); break;
            default: text += QChar(char16_t(random.bounded(0x10000))); break;
            }
        }
        SCOPED_TRACE(text.toUtf8().toPercentEncoding().constData());
        ASSERT_EQ(decodeJsonBytes<QString>(encodeJsonBytes(text)), text);
        JSONValue::Object object;
        object.insert(text, JSONValue::string(text));
        object.insert(text + u'.', JSONValue::array({JSONValue::string(text)}));
        const JSONValue value = JSONValue::object(object);
        ASSERT_TRUE(decodeJsonBytes<JSONValue>(encodeJsonBytes(value)) == value);
    }
}

// Damaged documents (cut short, bytes flipped, inserted or removed) either read or give a
// decode error: nothing else is thrown and nothing crashes.
TEST(JsonBytes, DamagedDocumentsNeverCrash) {
    QList<Person> people;
    for (int i = 0; i < 20; ++i)
        people.append({QUuid::createUuid(), u"Person \"%1\" é😀"_s.arg(i), i % 3 ? std::optional<qint64>(i) : std::nullopt,
                       {u"t%1"_s.arg(i)}});
    const QByteArray good = encodeJsonBytes(people);
    ASSERT_EQ(decodeJsonBytes<QList<Person>>(good), people);
    QRandomGenerator random(7);
    const char inserts[] = {'"', '\\', '{', '}', '[', ']', ',', ':', '0', 'e', '-', '\xff', '\xc3', '\0'};
    int decoded = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray damaged = good;
        const int edits = 1 + int(random.bounded(3));
        for (int e = 0; e < edits && !damaged.isEmpty(); ++e) {
            const qsizetype at = random.bounded(damaged.size());
            switch (random.bounded(4)) {
            case 0: damaged.truncate(at); break;
            case 1: damaged[at] = char(damaged[at] ^ (1 << random.bounded(8))); break;
            case 2: damaged.insert(at, inserts[random.bounded(int(std::size(inserts)))]); break;
            default: damaged.remove(at, 1 + random.bounded(8)); break;
            }
        }
        try {
            decodeJsonBytes<QList<Person>>(damaged);
            ++decoded;
        } catch (const JsonDecodeError&) {
        }
        try {
            decodeJsonBytes<JSONValue>(damaged);
        } catch (const JsonDecodeError&) {
        }
    }
    EXPECT_LT(decoded, 3000);
}
