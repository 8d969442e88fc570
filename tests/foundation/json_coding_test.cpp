#include "foundation/json_coding.h"
#include "foundation/shared_enums.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace velmora;
using namespace Qt::StringLiterals;
using velmora::test::jsonObject;
using velmora::test::jsonValue;

namespace {
struct Profile {
    QUuid id;
    std::optional<QString> name;
    static Profile fromJson(const JsonIn& in) { return {in.required<QUuid>("id"_L1), in.optional<QString>("name"_L1)}; }
    void toJson(JsonOut& out) const {
        out.write("id"_L1, id);
        out.writeIfPresent("name"_L1, name);
    }
    friend bool operator==(const Profile&, const Profile&) = default;
};
struct Assignee {
    Profile profile;
    static Assignee fromJson(const JsonIn& in) { return {in.required<Profile>("profile"_L1)}; }
    void toJson(JsonOut& out) const { out.write("profile"_L1, profile); }
};
struct Row {
    QList<Assignee> assignees;
    static Row fromJson(const JsonIn& in) { return {in.required<QList<Assignee>>("assignees"_L1)}; }
    void toJson(JsonOut& out) const { out.write("assignees"_L1, assignees); }
};

enum class Strength { required, optional, defaulted, tolerant };
enum class Outcome { value, none, fallback, fails };
}  // namespace

TEST(JsonCoding, ErrorCarriesKeyPath) {
    const auto rows = QJsonDocument::fromJson(R"([{"assignees":[]},{"assignees":[]},{"assignees":[]},
        {"assignees":[{"profile":{"id":7}}]}])").array();
    try {
        decodeJson<QList<Row>>(rows);
        FAIL() << "expected a decode error";
    } catch (const JsonDecodeError& e) {
        EXPECT_EQ(e.path(), u"[3].assignees[0].profile.id"_s);
        EXPECT_EQ(e.description(), u"Expected to decode String but found Number"_s);
    }
}

TEST(JsonCoding, FieldStrengths) {
    struct Case {
        Strength strength;
        const char* object;
        Outcome expected;
    };
    const Case cases[] = {
        {Strength::required, R"({"n": 4})", Outcome::value},
        {Strength::required, R"({})", Outcome::fails},
        {Strength::required, R"({"n": null})", Outcome::fails},
        {Strength::required, R"({"n": "4"})", Outcome::fails},
        {Strength::optional, R"({"n": 4})", Outcome::value},
        {Strength::optional, R"({})", Outcome::none},
        {Strength::optional, R"({"n": null})", Outcome::none},
        {Strength::optional, R"({"n": "4"})", Outcome::fails},
        {Strength::defaulted, R"({"n": 4})", Outcome::value},
        {Strength::defaulted, R"({})", Outcome::fallback},
        {Strength::defaulted, R"({"n": null})", Outcome::fallback},
        {Strength::defaulted, R"({"n": true})", Outcome::fails},
        {Strength::tolerant, R"({"n": 4})", Outcome::value},
        {Strength::tolerant, R"({"n": null})", Outcome::none},
        {Strength::tolerant, R"({"n": "4"})", Outcome::none},
        {Strength::tolerant, R"({"n": 4.5})", Outcome::none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        const JsonIn in(jsonObject(c.object));
        const auto n = "n"_L1;
        try {
            std::optional<qint64> got;
            switch (c.strength) {
            case Strength::required: got = in.required<qint64>(n); break;
            case Strength::optional: got = in.optional<qint64>(n); break;
            case Strength::defaulted: got = in.defaulted<qint64>(n, 9); break;
            case Strength::tolerant: got = in.tolerant<qint64>(n); break;
            }
            switch (c.expected) {
            case Outcome::value: EXPECT_EQ(got, 4); break;
            case Outcome::none: EXPECT_EQ(got, std::nullopt); break;
            case Outcome::fallback: EXPECT_EQ(got, 9); break;
            case Outcome::fails: ADD_FAILURE() << "decoded instead of failing"; break;
            }
        } catch (const JsonDecodeError& e) {
            EXPECT_EQ(c.expected, Outcome::fails) << e.what();
        }
    }
}

TEST(JsonCoding, IntegersAreExact) {
    struct Case {
        const char* json;
        std::optional<qint64> expected;  // none: decoding fails
    };
    const Case cases[] = {
        {"42", 42},
        {"-7", -7},
        {"2.0", 2},
        {"2.5", std::nullopt},
        {"9007199254740993", 9007199254740993LL},
        {"1e300", std::nullopt},
        {"\"3\"", std::nullopt},
        {"true", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::optional<qint64> got;
        try {
            got = decodeJson<qint64>(jsonValue(c.json));
        } catch (const JsonDecodeError&) {
        }
        EXPECT_EQ(got, c.expected);
    }
}

TEST(JsonCoding, TolerantFieldsNeverFailTheRecord) {
    const JsonIn in(jsonObject(R"({"when": "yesterday", "list": [1, "x", 3], "profile": {"id": 5}})"));
    EXPECT_EQ(in.tolerant<QDateTime>("when"_L1), std::nullopt);
    EXPECT_EQ(in.tolerantOr<QList<qint64>>("list"_L1, {}), QList<qint64>{});  // all or nothing
    EXPECT_EQ(decodeEachTolerant<qint64>(in.raw("list"_L1)), (QList<qint64>{1, 3}));
    EXPECT_EQ(in.tolerant<Profile>("profile"_L1), std::nullopt);
}

TEST(JsonCoding, WritersLeaveOutOrNullAbsentValues) {
    JsonOut out;
    out.writeIfPresent("absent"_L1, std::optional<QString>{});
    out.writeIfPresent("present"_L1, std::optional<QString>(u"a"_s));
    out.writeOrNull("nulled"_L1, std::optional<qint64>{});
    out.writePatch("unset"_L1, PatchField<QString>::unset());
    out.writePatch("cleared"_L1, PatchField<QString>::clear());
    out.writePatch("set"_L1, PatchField<QString>::set(u"b"_s));
    out.writePatch("fromEmptyOptional"_L1, PatchField<qint64>::fromOptional(std::nullopt));
    EXPECT_EQ(out.object(), jsonObject(R"({"present": "a", "nulled": null, "cleared": null, "set": "b",
                                            "fromEmptyOptional": null})"));
}

TEST(JsonCoding, UuidsReadInEitherCaseAndWriteUpperCase) {
    const QUuid id = decodeJson<QUuid>(jsonValue(R"("8f3c2a1e-0b4d-4c6e-9a7b-1d2e3f405162")"));
    EXPECT_EQ(id, decodeJson<QUuid>(jsonValue(R"("8F3C2A1E-0B4D-4C6E-9A7B-1D2E3F405162")")));
    EXPECT_EQ(encodeJson(id), QJsonValue(u"8F3C2A1E-0B4D-4C6E-9A7B-1D2E3F405162"_s));
    EXPECT_EQ(uuidLower(id), u"8f3c2a1e-0b4d-4c6e-9a7b-1d2e3f405162"_s);
    for (const char* bad : {R"("{8f3c2a1e-0b4d-4c6e-9a7b-1d2e3f405162}")", R"("not-a-uuid")", R"("")"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(decodeJson<QUuid>(jsonValue(bad)), JsonDecodeError);
    }
}

TEST(JsonCoding, DatesFollowTheBackendRuleAndChosenStyle) {
    const QDateTime t = decodeJson<QDateTime>(jsonValue(R"("2025-03-01T09:30:00.250+00:00")"));
    EXPECT_EQ(encodeJson(t), QJsonValue(u"2025-03-01T09:30:00.250Z"_s));
    EXPECT_EQ(encodeJson(t, {JsonDateStyle::WholeSeconds}), QJsonValue(u"2025-03-01T09:30:00Z"_s));
    try {
        decodeJson<QDateTime>(jsonValue(R"("01/03/2025")"));
        FAIL();
    } catch (const JsonDecodeError& e) {
        EXPECT_EQ(e.description(), u"Unrecognised date format: 01/03/2025"_s);
    }
}

TEST(JsonCoding, EnumsLenientOrStrict) {
    EXPECT_EQ(decodeJson<TaskStatus>(jsonValue(R"("in_progress")")), TaskStatus::inProgress);
    EXPECT_EQ(decodeJson<TaskStatus>(jsonValue(R"("Done")")), TaskStatus::todo);
    EXPECT_THROW(decodeJson<TaskStatus>(jsonValue("3")), JsonDecodeError);
    EXPECT_EQ(encodeJson(TaskStatus::inProgress), QJsonValue(u"in_progress"_s));
}

TEST(JsonCoding, RecordsRoundTrip) {
    const Profile p{QUuid::createUuid(), u"Ada"_s};
    EXPECT_EQ(decodeJson<Profile>(encodeJson(p)), p);
    const Profile anonymous{QUuid::createUuid(), std::nullopt};
    EXPECT_FALSE(encodeJson(anonymous).toObject().contains("name"_L1));
    EXPECT_EQ(decodeJsonBytes<Profile>(jsonBytes(encodeJson(anonymous))), anonymous);
    EXPECT_THROW(decodeJsonBytes<Profile>("{not json"), JsonDecodeError);
}
