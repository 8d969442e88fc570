#include "foundation/json_coding.h"
#include "foundation/shared_enums.h"

#include <gtest/gtest.h>

using namespace velmora;
using namespace Qt::StringLiterals;

namespace {
template <class E>
E lenient(const char* text) {
    return decodeJson<E>(QJsonValue(QString::fromUtf8(text)));
}
}  // namespace

TEST(SharedEnums, ExactMatchOrFallback) {
    EXPECT_EQ(lenient<TaskStatus>("in_progress"), TaskStatus::inProgress);
    EXPECT_EQ(lenient<TaskStatus>("In_Progress"), TaskStatus::todo);
    EXPECT_EQ(lenient<TaskStatus>(" done"), TaskStatus::todo);
    EXPECT_EQ(lenient<TaskStatus>("done "), TaskStatus::todo);
    EXPECT_EQ(lenient<TaskPriority>("urgent"), TaskPriority::medium);
    EXPECT_EQ(lenient<MemberRole>("guest"), MemberRole::member);
    EXPECT_EQ(lenient<ProjectStatus>("archived"), ProjectStatus::active);
    EXPECT_EQ(lenient<TaskSource>("jira"), TaskSource::unknown);
    EXPECT_EQ(lenient<MemberKind>("robot"), MemberKind::human);
    EXPECT_EQ(lenient<ProjectStatus>("on_hold"), ProjectStatus::onHold);
}

TEST(SharedEnums, EmptyTextGivesEachFallback) {
    EXPECT_EQ(lenient<TaskStatus>(""), TaskStatus::todo);
    EXPECT_EQ(lenient<TaskPriority>(""), TaskPriority::medium);
    EXPECT_EQ(lenient<MemberRole>(""), MemberRole::member);
    EXPECT_EQ(lenient<MemberKind>(""), MemberKind::human);
    EXPECT_EQ(lenient<ProjectStatus>(""), ProjectStatus::active);
    EXPECT_EQ(lenient<TaskSource>(""), TaskSource::unknown);
}

TEST(SharedEnums, NullAndOtherTypesStillFail) {
    for (const QJsonValue& v : {QJsonValue(QJsonValue::Null), QJsonValue(1), QJsonValue(true), QJsonValue(QJsonArray{})}) {
        EXPECT_THROW(decodeJson<TaskStatus>(v), JsonDecodeError);
    }
}

TEST(SharedEnums, StrictConstructionHasNoFallback) {
    EXPECT_EQ(enumFromRaw<TaskStatus>(u"review"), TaskStatus::review);
    EXPECT_EQ(enumFromRaw<TaskStatus>(u"Review"), std::nullopt);
    EXPECT_EQ(rawValue(TaskSource::meeting), "meeting"_L1);
    EXPECT_EQ(label(TaskStatus::inProgress), u"In progress"_s);
    constexpr auto statuses = allCases<TaskStatus>();
    EXPECT_EQ(statuses.size(), 4u);
    EXPECT_EQ(statuses[3], TaskStatus::done);
}
