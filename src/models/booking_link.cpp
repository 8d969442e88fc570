#include "models/booking_link.h"

#include "foundation/hashing.h"

using namespace Qt::StringLiterals;

namespace velmora {

bool needsValue(BookingLocationType type) {
    return type == BookingLocationType::phone || type == BookingLocationType::inPerson || type == BookingLocationType::custom;
}

BookingLink BookingLink::fromJson(const JsonIn& in) {
    BookingLink l;
    l.id = in.required<QUuid>("id"_L1);
    l.workspaceId = in.required<QUuid>("workspace_id"_L1);
    l.ownerId = in.required<QUuid>("owner_id"_L1);
    l.slug = in.required<QString>("slug"_L1);
    l.title = in.required<QString>("title"_L1);
    l.type = in.defaulted<BookingLinkType>("type"_L1, BookingLinkType::oneOnOne);
    l.description = in.optional<QString>("description"_L1);
    l.durationMinutes = in.defaulted<qint64>("duration_minutes"_L1, 30);
    l.bufferBeforeMinutes = in.defaulted<qint64>("buffer_before_minutes"_L1, 0);
    l.bufferAfterMinutes = in.defaulted<qint64>("buffer_after_minutes"_L1, 0);
    l.minNoticeMinutes = in.defaulted<qint64>("min_notice_minutes"_L1, 0);
    l.maxDaysAhead = in.defaulted<qint64>("max_days_ahead"_L1, 60);
    l.slotGranularityMinutes = in.defaulted<qint64>("slot_granularity_minutes"_L1, 30);
    l.locationType = in.defaulted<BookingLocationType>("location_type"_L1, BookingLocationType::googleMeet);
    l.locationValue = in.optional<QString>("location_value"_L1);
    l.isActive = in.defaulted<bool>("is_active"_L1, true);
    l.phoneRequired = in.defaulted<bool>("phone_required"_L1, false);
    // Malformed lists and dates never cost the link.
    l.reminders = in.tolerantOr<QList<BookingReminder>>("reminders"_L1, {});
    l.questions = in.tolerantOr<QList<BookingQuestion>>("questions"_L1, {});
    l.hiddenFields = in.tolerantOr<QList<BookingHiddenField>>("hidden_fields"_L1, {});
    l.createdAt = in.tolerant<QDateTime>("created_at"_L1);
    l.updatedAt = in.tolerant<QDateTime>("updated_at"_L1);
    return l;
}

void BookingLink::toJson(JsonOut& out) const {
    out.write("id"_L1, id);
    out.write("workspace_id"_L1, workspaceId);
    out.write("owner_id"_L1, ownerId);
    out.write("type"_L1, type);
    out.write("slug"_L1, slug);
    out.write("title"_L1, title);
    out.writeIfPresent("description"_L1, description);
    out.write("duration_minutes"_L1, durationMinutes);
    out.write("buffer_before_minutes"_L1, bufferBeforeMinutes);
    out.write("buffer_after_minutes"_L1, bufferAfterMinutes);
    out.write("min_notice_minutes"_L1, minNoticeMinutes);
    out.write("max_days_ahead"_L1, maxDaysAhead);
    out.write("slot_granularity_minutes"_L1, slotGranularityMinutes);
    out.write("location_type"_L1, locationType);
    out.writeIfPresent("location_value"_L1, locationValue);
    out.write("is_active"_L1, isActive);
    out.write("phone_required"_L1, phoneRequired);
    out.write("reminders"_L1, reminders);
    out.write("questions"_L1, questions);
    out.write("hidden_fields"_L1, hiddenFields);
    out.writeIfPresent("created_at"_L1, createdAt);
    out.writeIfPresent("updated_at"_L1, updatedAt);
}

size_t qHash(const BookingLink& v, size_t seed) {
    return Hasher(seed)
        .add(v.id).add(v.workspaceId).add(v.ownerId).add(v.type).add(v.slug).add(v.title).add(v.description)
        .add(v.durationMinutes).add(v.bufferBeforeMinutes).add(v.bufferAfterMinutes).add(v.minNoticeMinutes)
        .add(v.maxDaysAhead).add(v.slotGranularityMinutes).add(v.locationType).add(v.locationValue).add(v.isActive)
        .add(v.phoneRequired).add(v.reminders).add(v.questions).add(v.hiddenFields).add(v.createdAt).add(v.updatedAt)
        .result();
}

BookingLinkHost BookingLinkHost::fromJson(const JsonIn& in) {
    return {.userId = in.required<QUuid>("user_id"_L1), .weight = in.defaulted<qint64>("weight"_L1, 1)};
}

void BookingLinkHost::toJson(JsonOut& out) const {
    out.write("user_id"_L1, userId);
    out.write("weight"_L1, weight);
}

size_t qHash(const BookingLinkHost& v, size_t seed) {
    return Hasher(seed).add(v.userId).add(v.weight).result();
}

BookingLinkDraft BookingLinkDraft::makeNew() {
    BookingLinkDraft draft;
    draft.reminders = BookingReminder::defaults();
    return draft;
}

BookingLinkDraft BookingLinkDraft::fromLink(const BookingLink& link) {
    return {
        .title = link.title,
        .slug = link.slug,
        .description = link.description,
        .type = link.type,
        .durationMinutes = link.durationMinutes,
        .bufferBeforeMinutes = link.bufferBeforeMinutes,
        .bufferAfterMinutes = link.bufferAfterMinutes,
        .minNoticeMinutes = link.minNoticeMinutes,
        .maxDaysAhead = link.maxDaysAhead,
        .slotGranularityMinutes = link.slotGranularityMinutes,
        .locationType = link.locationType,
        .locationValue = link.locationValue,
        .isActive = link.isActive,
        .phoneRequired = link.phoneRequired,
        .reminders = link.reminders,
        .questions = link.questions,
        .hiddenFields = link.hiddenFields,
        .ownerId = link.ownerId,
        .hosts = {},
    };
}

std::optional<QString> BookingLinkDraft::hostProblem() const {
    switch (type) {
    case BookingLinkType::oneOnOne:
        return std::nullopt;
    case BookingLinkType::collective:
        if (hosts.isEmpty()) return u"Pick at least one co-host for a group link, or switch to 1:1."_s;
        return std::nullopt;
    case BookingLinkType::roundRobin:
        if (hosts.size() < 2) return u"Add at least two hosts to rotate between, or switch to 1:1."_s;
        if (std::none_of(hosts.cbegin(), hosts.cend(), [](const BookingLinkHost& h) { return h.weight > 0; }))
            return u"Give at least one host a share above 0%."_s;
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace velmora
