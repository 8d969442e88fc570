#include "repositories/scheduling_repository.h"

#include <QJsonArray>
#include <QRegularExpression>

#include "backend/app_error.h"
#include "backend/supabase_client.h"
#include "foundation/backend_date.h"
#include "foundation/uuid_text.h"
#include "models/booking_slug.h"
#include "models/coding_extras.h"
#include "repositories/repository_support.h"

using namespace Qt::StringLiterals;

namespace velmora {

namespace {


// The link's own columns, written by a create (`owner` set) and an update (`owner` only when
// the draft names one, so the stored owner stays otherwise).
void writeLinkDraft(JsonOut& out, const BookingLinkDraft& draft) {
    out.write("title"_L1, draft.title);
    out.write("slug"_L1, draft.slug);
    // Written as null, so that an emptied description or location is cleared.
    out.writeOrNull("description"_L1, draft.description);
    out.write("type"_L1, draft.type);
    out.write("duration_minutes"_L1, draft.durationMinutes);
    out.write("buffer_before_minutes"_L1, draft.bufferBeforeMinutes);
    out.write("buffer_after_minutes"_L1, draft.bufferAfterMinutes);
    out.write("min_notice_minutes"_L1, draft.minNoticeMinutes);
    out.write("max_days_ahead"_L1, draft.maxDaysAhead);
    out.write("slot_granularity_minutes"_L1, draft.slotGranularityMinutes);
    out.write("location_type"_L1, draft.locationType);
    out.writeOrNull("location_value"_L1, draft.locationValue);
    out.write("is_active"_L1, draft.isActive);
    out.write("phone_required"_L1, draft.phoneRequired);
    out.write("reminders"_L1, draft.reminders);
    out.write("questions"_L1, draft.questions);
    out.write("hidden_fields"_L1, draft.hiddenFields);
}

struct BookingLinkInsert {
    BookingLinkDraft draft;
    QUuid workspaceId;
    QUuid ownerId;

    void toJson(JsonOut& out) const {
        writeLinkDraft(out, draft);
        out.write("workspace_id"_L1, workspaceId);
        out.write("owner_id"_L1, draft.ownerId.value_or(ownerId));
    }
};

struct BookingLinkPatch {
    BookingLinkDraft draft;

    void toJson(JsonOut& out) const {
        writeLinkDraft(out, draft);
        out.writeIfPresent("owner_id"_L1, draft.ownerId);
    }
};

struct ParticipantRow {
    QUuid bookingLinkId;
    QUuid userId;
    qint64 weight = 0;
    bool isRequired = true;

    void toJson(JsonOut& out) const {
        out.write("booking_link_id"_L1, bookingLinkId);
        out.write("user_id"_L1, userId);
        out.write("weight"_L1, weight);
        out.write("is_required"_L1, isRequired);
    }
};

struct LinkParticipantRow {
    QUuid bookingLinkId;
    QUuid userId;

    static LinkParticipantRow fromJson(const JsonIn& in) {
        return {.bookingLinkId = in.required<QUuid>("booking_link_id"_L1), .userId = in.required<QUuid>("user_id"_L1)};
    }
};

// One "booking_attendees" row with the person's profile.
struct AttendeeRow {
    std::optional<Profile> profile;

    static AttendeeRow fromJson(const JsonIn& in) { return {.profile = in.optional<Profile>("profile"_L1)}; }
};

QString withoutTrailingDashes(QString text) {
    static const QRegularExpression trailingDashes(u"-+$"_s, QRegularExpression::CaseInsensitiveOption);
    return text.replace(trailingDashes, QString());
}

}  // namespace

const QString& SupabaseSchedulingRepository::linkColumns() {
    static const QString columns =
        u"id, workspace_id, owner_id, type, slug, title, description, duration_minutes, buffer_before_minutes, "
        "buffer_after_minutes, min_notice_minutes, max_days_ahead, slot_granularity_minutes, location_type, "
        "location_value, is_active, phone_required, reminders, questions, hidden_fields, created_at, updated_at"_s;
    return columns;
}

const QString& SupabaseSchedulingRepository::bookingColumns() {
    static const QString columns =
        u"id, booking_link_id, guest_name, guest_email, start_time, end_time, status, meeting_url, guest_phone, "
        "guest_notes, guest_timezone, answers, hidden_fields, assigned_host_id, cancel_token, created_at, updated_at"_s;
    return columns;
}

const QString& SupabaseSchedulingRepository::recordingColumns() {
    static const QString columns =
        u"id, workspace_id, created_by, title, platform, status, error, started_at, ended_at, duration_minutes, "
        "summary, participants, transcript_line_count, created_at, meeting_url"_s;
    return columns;
}

// ---- links ------------------------------------------------------------------------------

QCoro::Task<QList<BookingLink>> SupabaseSchedulingRepository::linksWhere(QString column, QUuid id) {
    try {
        co_return co_await client_.from(u"booking_links"_s)
            .select(linkColumns())
            .eq(column, id)
            .order(u"created_at"_s, false, false)
            .decode<QList<BookingLink>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<BookingLink>> SupabaseSchedulingRepository::fetchWorkspaceLinks(QUuid workspaceId) {
    return linksWhere(u"workspace_id"_s, workspaceId);
}

QCoro::Task<QList<BookingLink>> SupabaseSchedulingRepository::fetchOwnerLinks(QUuid ownerId) {
    return linksWhere(u"owner_id"_s, ownerId);
}

QCoro::Task<std::optional<BookingLink>> SupabaseSchedulingRepository::fetchLink(QUuid linkId) {
    try {
        co_return co_await firstRow<BookingLink>(client_.from(u"booking_links"_s).select(linkColumns()).eq(u"id"_s, linkId));
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<BookingLink> SupabaseSchedulingRepository::createLink(BookingLinkDraft draft, QUuid workspaceId,
                                                                  QUuid ownerId) {
    try {
        const BookingLinkInsert insert{std::move(draft), workspaceId, ownerId};
        co_return co_await client_.from(u"booking_links"_s)
            .insert(bodyOf(insert))
            .select(linkColumns())
            .single()
            .decode<BookingLink>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<BookingLink> SupabaseSchedulingRepository::updateLink(BookingLinkDraft draft, QUuid linkId) {
    try {
        const BookingLinkPatch patch{std::move(draft)};
        co_return co_await client_.from(u"booking_links"_s)
            .update(bodyOf(patch))
            .eq(u"id"_s, linkId)
            .select(linkColumns())
            .single()
            .decode<BookingLink>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<BookingLink> SupabaseSchedulingRepository::setLinkActive(QUuid linkId, bool active) {
    try {
        const QJsonObject body{{u"is_active"_s, active}};
        co_return co_await client_.from(u"booking_links"_s)
            .update(body)
            .eq(u"id"_s, linkId)
            .select(linkColumns())
            .single()
            .decode<BookingLink>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseSchedulingRepository::deleteLink(QUuid linkId) {
    try {
        co_await deleteRows(client_, u"booking_links"_s, u"id"_s, linkId);
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<bool> SupabaseSchedulingRepository::isSlugAvailable(QString slug, std::optional<QUuid> linkId) {
    const QString cleaned = withoutTrailingDashes(BookingSlug::normalize(slug));
    if (cleaned.isEmpty()) co_return false;
    try {
        const QJsonObject params{{u"p_slug"_s, cleaned},
                                 {u"p_link_id"_s, linkId ? QJsonValue(uuidUpper(*linkId)) : QJsonValue(QJsonValue::Null)}};
        co_return co_await client_.rpc(u"booking_slug_available"_s, params).decode<bool>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

// ---- hosts ------------------------------------------------------------------------------

QCoro::Task<QList<BookingLinkHost>> SupabaseSchedulingRepository::fetchHosts(QUuid linkId) {
    try {
        co_return co_await client_.from(u"booking_link_participants"_s)
            .select(u"user_id, weight")
            .eq(u"booking_link_id"_s, linkId)
            .decode<QList<BookingLinkHost>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QHash<QUuid, QList<QUuid>>> SupabaseSchedulingRepository::fetchHostIds(QList<QUuid> linkIds) {
    QHash<QUuid, QList<QUuid>> hosts;
    if (linkIds.isEmpty()) co_return hosts;
    try {
        const QList<LinkParticipantRow> rows = co_await client_.from(u"booking_link_participants"_s)
                                                   .select(u"booking_link_id, user_id")
                                                   .in(u"booking_link_id"_s, uuidFilterValues(linkIds))
                                                   .decode<QList<LinkParticipantRow>>();
        for (const LinkParticipantRow& row : rows) hosts[row.bookingLinkId].append(row.userId);
    } catch (...) {
        throw AppError::fromCurrent();
    }
    co_return hosts;
}

QCoro::Task<void> SupabaseSchedulingRepository::saveHosts(QList<BookingLinkHost> hosts, QUuid linkId) {
    try {
        co_await deleteRows(client_, u"booking_link_participants"_s, u"booking_link_id"_s, linkId);
        if (hosts.isEmpty()) co_return;
        QList<ParticipantRow> rows;
        rows.reserve(hosts.size());
        for (const BookingLinkHost& host : hosts)
            rows.append(ParticipantRow{linkId, host.userId, host.weight > 0 ? host.weight : 0, true});
        co_await client_.from(u"booking_link_participants"_s).insert(bodiesOf(rows)).execute();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

// ---- bookings ---------------------------------------------------------------------------

QCoro::Task<QList<Booking>> SupabaseSchedulingRepository::fetchLinkBookings(QUuid linkId) {
    try {
        co_return co_await client_.from(u"bookings"_s)
            .select(bookingColumns())
            .eq(u"booking_link_id"_s, linkId)
            .order(u"created_at"_s, false, false)
            .decode<QList<Booking>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<Booking>> SupabaseSchedulingRepository::fetchWorkspaceBookings(QUuid workspaceId,
                                                                                 QDateTime earliestStart) {
    try {
        co_return co_await client_.from(u"bookings"_s)
            .select(bookingColumns())
            .eq(u"workspace_id"_s, workspaceId)
            .gte(u"start_time"_s, formatBackendDate(earliestStart))
            .order(u"start_time"_s, false, false)
            .limit(workspaceBookingsLimit)
            .decode<QList<Booking>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<std::optional<Booking>> SupabaseSchedulingRepository::fetchBooking(QUuid bookingId) {
    try {
        co_return co_await firstRow<Booking>(client_.from(u"bookings"_s).select(bookingColumns()).eq(u"id"_s, bookingId));
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<Profile>> SupabaseSchedulingRepository::fetchAttendees(QUuid bookingId) {
    QList<Profile> people;
    try {
        const QList<AttendeeRow> rows = co_await client_.from(u"booking_attendees"_s)
                                            .select(u"profile:profiles(*)")
                                            .eq(u"booking_id"_s, bookingId)
                                            .decode<QList<AttendeeRow>>();
        for (const AttendeeRow& row : rows)
            if (row.profile) people.append(*row.profile);
    } catch (...) {
        throw AppError::fromCurrent();
    }
    co_return people;
}

QCoro::Task<void> SupabaseSchedulingRepository::cancelBooking(Booking booking) {
    const QString token = booking.cancelToken.value_or(QString());
    if (token.isEmpty())
        throw AppError::invalidInput(u"This booking has no cancellation link, so it can only be called off from the web."_s);
    const QJsonObject body{{u"action"_s, u"cancel-booking"_s}, {u"cancel_token"_s, token}};
    try {
        co_await functions_.invokeEdgeFunction(u"public-booking"_s, body);
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<MeetingRecording>> SupabaseSchedulingRepository::fetchRecordings(QList<QString> meetingUrls) {
    if (meetingUrls.isEmpty()) co_return QList<MeetingRecording>();
    try {
        co_return co_await client_.from(u"meeting_recordings"_s)
            .select(recordingColumns())
            .in(u"meeting_url"_s, stringFilterValues(meetingUrls))
            .decode<QList<MeetingRecording>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

// ---- bookable hours ---------------------------------------------------------------------

QCoro::Task<QList<AvailabilityRule>> SupabaseSchedulingRepository::fetchAvailabilityRules(QUuid userId) {
    try {
        co_return co_await client_.from(u"availability_rules"_s)
            .select()
            .eq(u"user_id"_s, userId)
            .order(u"day_of_week"_s, true, false)
            .decode<QList<AvailabilityRule>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseSchedulingRepository::saveAvailabilityRules(QList<AvailabilityRule> rules, QUuid userId) {
    try {
        co_await deleteRows(client_, u"availability_rules"_s, u"user_id"_s, userId);
        if (rules.isEmpty()) co_return;
        co_await client_.from(u"availability_rules"_s).insert(bodiesOf(rules)).execute();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<QList<AvailabilityOverride>> SupabaseSchedulingRepository::fetchOverrides(QUuid userId, QString firstDay) {
    try {
        co_return co_await client_.from(u"availability_overrides"_s)
            .select()
            .eq(u"user_id"_s, userId)
            .gte(u"date"_s, firstDay)
            .order(u"date"_s, true, false)
            .decode<QList<AvailabilityOverride>>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<AvailabilityOverride> SupabaseSchedulingRepository::addOverride(AvailabilityOverride dayOverride) {
    try {
        co_return co_await client_.from(u"availability_overrides"_s)
            .insert(bodyOf(dayOverride))
            .select()
            .single()
            .decode<AvailabilityOverride>();
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

QCoro::Task<void> SupabaseSchedulingRepository::deleteOverride(QUuid overrideId) {
    try {
        co_await deleteRows(client_, u"availability_overrides"_s, u"id"_s, overrideId);
    } catch (...) {
        throw AppError::fromCurrent();
    }
}

}  // namespace velmora
