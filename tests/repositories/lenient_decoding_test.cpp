// The lenient rule every backend enumeration decodes by: an exact raw value gives its case, any
// other text the enumeration's own fallback, and anything but text fails.
#include <gtest/gtest.h>

#include "foundation/shared_enums.h"
#include "models/ai_learning.h"
#include "models/ai_run.h"
#include "models/automation.h"
#include "models/automation_run.h"
#include "models/automation_step.h"
#include "models/booking_form.h"
#include "models/booking_link.h"
#include "models/calendar_block.h"
#include "models/calendar_event.h"
#include "models/calendar_item.h"
#include "models/gamification.h"
#include "models/invitation.h"
#include "models/knowledge.h"
#include "models/knowledge_attachment.h"
#include "models/meeting_extracted_task.h"
#include "models/meeting_recording.h"
#include "models/notification_prefs.h"
#include "models/profile.h"
#include "models/project_area.h"
#include "models/project_template.h"
#include "models/task_attachment.h"
#include "models/task_series.h"
#include "models/team_busy.h"
#include "models/workspace.h"
#include "models/workspace_connection.h"
#include "repositories/github_records.h"
#include "repositories/notion_records.h"
#include "support/test_support.h"

namespace velmora {
namespace {

template <class E>
E decoded(const char* json) {
    return decodeJsonBytes<E>(QByteArray(json));
}

// Every case comes back from its own text; near misses and foreign texts give `fallback`;
// null and numbers fail.
template <LenientEnum E>
void expectLenient(E fallback, const char* name) {
    SCOPED_TRACE(name);
    EXPECT_EQ(EnumTable<E>::fallback, fallback) << "the fallback is " << rawValue(EnumTable<E>::fallback).data();
    for (const E value : allCases<E>()) {
        const QByteArray text = encodeJsonBytes(value);
        EXPECT_EQ(decodeJsonBytes<E>(text), value) << text.constData();
        const QByteArray raw(rawValue(value).data(), rawValue(value).size());
        for (const QByteArray& near : {" " + raw, raw + " ", raw.toUpper() + "_", "x" + raw})
            EXPECT_EQ(decodeJsonBytes<E>("\"" + near + "\""), fallback) << near.constData();
    }
    EXPECT_EQ(decoded<E>(R"("")"), fallback);
    EXPECT_EQ(decoded<E>(R"("something else")"), fallback);
    EXPECT_THROW(decoded<E>("null"), JsonDecodeError);
    EXPECT_THROW(decoded<E>("1"), JsonDecodeError);
    EXPECT_THROW(decoded<E>("true"), JsonDecodeError);
}

TEST(LenientDecoding, EveryBackendEnumerationFallsBackToItsOwnCase) {
    expectLenient(AiFeedbackVerdict::fixed, "AiFeedbackVerdict");
    expectLenient(AiLessonStatus::proposed, "AiLessonStatus");
    expectLenient(AiLessonScope::member, "AiLessonScope");
    expectLenient(AiLessonOrigin::distilled, "AiLessonOrigin");
    expectLenient(AiRunStatus::queued, "AiRunStatus");
    expectLenient(AutomationStatus::paused, "AutomationStatus");
    expectLenient(AutomationTriggerType::event, "AutomationTriggerType");
    expectLenient(AutomationScheduleKind::daily, "AutomationScheduleKind");
    expectLenient(AutomationMethod::get, "AutomationMethod");
    expectLenient(AutomationRunStatus::queued, "AutomationRunStatus");
    expectLenient(BookingLinkType::oneOnOne, "BookingLinkType");
    expectLenient(BookingLocationType::googleMeet, "BookingLocationType");
    expectLenient(BookingQuestionType::shortText, "BookingQuestionType");
    expectLenient(BookingReminderChannel::both, "BookingReminderChannel");
    expectLenient(BookingReminderMedium::email, "BookingReminderMedium");
    expectLenient(CalendarBlockSource::unknown, "CalendarBlockSource");
    expectLenient(CalendarEventType::event, "CalendarEventType");
    expectLenient(MeetingProvider::custom, "MeetingProvider");
    expectLenient(CalendarItemKind::unknown, "CalendarItemKind");
    expectLenient(CalendarItemAccentSource::unknown, "CalendarItemAccentSource");
    expectLenient(CalendarItemOrigin::unknown, "CalendarItemOrigin");
    expectLenient(CalendarItemState::planned, "CalendarItemState");
    expectLenient(TaskStatus::todo, "TaskStatus");
    expectLenient(TaskPriority::medium, "TaskPriority");
    expectLenient(MemberKind::human, "MemberKind");
    expectLenient(ProjectStatus::active, "ProjectStatus");
    expectLenient(MemberRole::member, "MemberRole");
    expectLenient(TaskSource::unknown, "TaskSource");
    expectLenient(BadgeKey::unknown, "BadgeKey");
    expectLenient(ActivityEventType::unknown, "ActivityEventType");
    expectLenient(InvitationStatus::pendingApproval, "InvitationStatus");
    expectLenient(KnowledgeEntryType::note, "KnowledgeEntryType");
    expectLenient(KnowledgeTextStatus::pending, "KnowledgeTextStatus");
    expectLenient(MeetingPlatform::googleMeet, "MeetingPlatform");
    expectLenient(MeetingStatus::scheduled, "MeetingStatus");
    expectLenient(ExtractedTaskStatus::pending, "ExtractedTaskStatus");
    expectLenient(DigestFrequency::off, "DigestFrequency");
    expectLenient(CalendarVisibility::busy, "CalendarVisibility");
    expectLenient(AreaVisibility::public_, "AreaVisibility");
    expectLenient(TemplateDeadlineMode::none, "TemplateDeadlineMode");
    expectLenient(TemplateKind::project, "TemplateKind");
    expectLenient(AttachmentType::file, "AttachmentType");
    expectLenient(RecurrenceFreq::weekly, "RecurrenceFreq");
    expectLenient(RecurrenceEndType::never, "RecurrenceEndType");
    expectLenient(TeamBusySlot::Source::unknown, "TeamBusySlot::Source");
    expectLenient(WorkspaceVisibility::open, "WorkspaceVisibility");
    expectLenient(NotetakerAutoJoin::default_, "NotetakerAutoJoin");
    expectLenient(ConnectionProvider::http, "ConnectionProvider");
    expectLenient(NotionImportScope::mine, "NotionImportScope");
    expectLenient(GitHubPrState::open, "GitHubPrState");
    expectLenient(GitHubChecksStatus::neutral, "GitHubChecksStatus");
    expectLenient(GitHubPrMergeAction::notify, "GitHubPrMergeAction");
    expectLenient(GitHubIssueSyncMode::twoWay, "GitHubIssueSyncMode");
    expectLenient(GitHubIssueState::open, "GitHubIssueState");
}

TEST(LenientDecoding, OnlyTheExactRawValueCounts) {
    EXPECT_EQ(decoded<GitHubIssueState>(R"("merged")"), GitHubIssueState::open);  // a pull request's state
    EXPECT_EQ(decoded<GitHubIssueState>(R"("closed")"), GitHubIssueState::closed);
    EXPECT_EQ(decoded<AutomationMethod>(R"("post")"), AutomationMethod::get);
    EXPECT_EQ(decoded<AutomationMethod>(R"("POST")"), AutomationMethod::post);
    EXPECT_EQ(decoded<CalendarItemOrigin>(R"("self")"), CalendarItemOrigin::mine);
    EXPECT_EQ(decoded<CalendarItemOrigin>(R"("mine")"), CalendarItemOrigin::unknown);  // the case's name is no raw value
    EXPECT_EQ(decoded<CalendarItemState>(R"("unknown")"), CalendarItemState::unknown);
    EXPECT_EQ(decoded<CalendarItemState>(R"("later")"), CalendarItemState::planned);
    EXPECT_EQ(decoded<GitHubIssueSyncMode>(R"("manual")"), GitHubIssueSyncMode::twoWay);
    EXPECT_EQ(decoded<GitHubIssueSyncMode>(R"("from_github")"), GitHubIssueSyncMode::fromGitHub);
    EXPECT_EQ(decoded<GitHubIssueSyncMode>(R"("fromGitHub")"), GitHubIssueSyncMode::twoWay);
}

}  // namespace
}  // namespace velmora
