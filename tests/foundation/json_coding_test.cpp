#include "foundation/json_coding.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace velmora;
using velmora::test::jsonObject;

namespace {
struct Profile {
    QUuid id;
    std::optional<QString> name;
    static Profile fromJson(const JsonIn& in) {
        return {in.required<QUuid>(QLatin1StringView("id")), in.optional<QString>(QLatin1StringView("name"))};
    }
    void toJson(JsonOut& out) const {
        out.write(QLatin1StringView("id"), id);
        out.writeIfPresent(QLatin1StringView("name"), name);
    }
};
struct Assignee {
    Profile profile;
    static Assignee fromJson(const JsonIn& in) { return {in.required<Profile>(QLatin1StringView("profile"))}; }
    void toJson(JsonOut& out) const { out.write(QLatin1StringView("profile"), profile); }
};
struct Row {
    QList<Assignee> assignees;
    static Row fromJson(const JsonIn& in) { return {in.required<QList<Assignee>>(QLatin1StringView("assignees"))}; }
    void toJson(JsonOut& out) const { out.write(QLatin1StringView("assignees"), assignees); }
};
}  // namespace

TEST(JsonCoding, ErrorCarriesKeyPath) {
    const auto rows = QJsonDocument::fromJson(R"([{"assignees":[]},{"assignees":[]},{"assignees":[]},
        {"assignees":[{"profile":{"id":7}}]}])").array();
    try {
        decodeJson<QList<Row>>(rows);
        FAIL() << "expected a decode error";
    } catch (const JsonDecodeError& e) {
        EXPECT_EQ(e.path(), QStringLiteral("[3].assignees[0].profile.id"));
        EXPECT_EQ(e.description(), QStringLiteral("Expected to decode String but found Number"));
    }
}
