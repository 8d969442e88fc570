#pragma once
// Booking links (the pages outsiders book time through) with their hosts, the bookings made
// through them with their attendees and recordings, and each person's bookable hours.
#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <optional>

#include "backend/functions_invoker.h"
#include "models/availability.h"
#include "models/booking.h"
#include "models/booking_link.h"
#include "models/meeting_recording.h"
#include "models/profile.h"

namespace velmora {

class SupabaseClient;

// Every failure comes back as AppError.
class SchedulingRepositoring {
public:
    virtual ~SchedulingRepositoring() = default;

    // ---- links, newest first ----
    virtual QCoro::Task<QList<BookingLink>> fetchWorkspaceLinks(QUuid workspaceId) = 0;
    virtual QCoro::Task<QList<BookingLink>> fetchOwnerLinks(QUuid ownerId) = 0;
    // None for an unknown id.
    virtual QCoro::Task<std::optional<BookingLink>> fetchLink(QUuid linkId) = 0;
    // The draft's owner when it names one, else `ownerId`. Hosts are saved separately.
    virtual QCoro::Task<BookingLink> createLink(BookingLinkDraft draft, QUuid workspaceId, QUuid ownerId) = 0;
    // Keeps the stored owner when the draft names none.
    virtual QCoro::Task<BookingLink> updateLink(BookingLinkDraft draft, QUuid linkId) = 0;
    virtual QCoro::Task<BookingLink> setLinkActive(QUuid linkId, bool active) = 0;
    virtual QCoro::Task<void> deleteLink(QUuid linkId) = 0;
    // Whether the address (normalised, trailing dashes dropped) is free; `linkId` is the link
    // being edited, whose own address does not count. An empty address is never free.
    virtual QCoro::Task<bool> isSlugAvailable(QString slug, std::optional<QUuid> linkId) = 0;

    // ---- hosts ----
    virtual QCoro::Task<QList<BookingLinkHost>> fetchHosts(QUuid linkId) = 0;
    // Link → its hosts' user ids; links without hosts have no entry.
    virtual QCoro::Task<QHash<QUuid, QList<QUuid>>> fetchHostIds(QList<QUuid> linkIds) = 0;
    // Replaces the link's hosts: a delete, then one insert (not atomic).
    virtual QCoro::Task<void> saveHosts(QList<BookingLinkHost> hosts, QUuid linkId) = 0;

    // ---- bookings ----
    // Newest created first.
    virtual QCoro::Task<QList<Booking>> fetchLinkBookings(QUuid linkId) = 0;
    // The 500 latest-starting bookings from `earliestStart` on, latest first.
    virtual QCoro::Task<QList<Booking>> fetchWorkspaceBookings(QUuid workspaceId, QDateTime earliestStart) = 0;
    virtual QCoro::Task<std::optional<Booking>> fetchBooking(QUuid bookingId) = 0;
    virtual QCoro::Task<QList<Profile>> fetchAttendees(QUuid bookingId) = 0;
    // Through the booking's cancellation link; a booking without one cannot be called off here.
    virtual QCoro::Task<void> cancelBooking(Booking booking) = 0;
    virtual QCoro::Task<QList<MeetingRecording>> fetchRecordings(QList<QString> meetingUrls) = 0;

    // ---- bookable hours ----
    virtual QCoro::Task<QList<AvailabilityRule>> fetchAvailabilityRules(QUuid userId) = 0;
    // Replaces the user's rules: a delete, then one insert (not atomic).
    virtual QCoro::Task<void> saveAvailabilityRules(QList<AvailabilityRule> rules, QUuid userId) = 0;
    // Overrides dated `firstDay` ("yyyy-MM-dd") or later.
    virtual QCoro::Task<QList<AvailabilityOverride>> fetchOverrides(QUuid userId, QString firstDay) = 0;
    virtual QCoro::Task<AvailabilityOverride> addOverride(AvailabilityOverride dayOverride) = 0;
    virtual QCoro::Task<void> deleteOverride(QUuid overrideId) = 0;
};

class SupabaseSchedulingRepository final : public SchedulingRepositoring {
public:
    static constexpr qint64 workspaceBookingsLimit = 500;

    SupabaseSchedulingRepository(SupabaseClient& client, FunctionsInvoker functions)
        : client_(client), functions_(std::move(functions)) {}

    QCoro::Task<QList<BookingLink>> fetchWorkspaceLinks(QUuid workspaceId) override;
    QCoro::Task<QList<BookingLink>> fetchOwnerLinks(QUuid ownerId) override;
    QCoro::Task<std::optional<BookingLink>> fetchLink(QUuid linkId) override;
    QCoro::Task<BookingLink> createLink(BookingLinkDraft draft, QUuid workspaceId, QUuid ownerId) override;
    QCoro::Task<BookingLink> updateLink(BookingLinkDraft draft, QUuid linkId) override;
    QCoro::Task<BookingLink> setLinkActive(QUuid linkId, bool active) override;
    QCoro::Task<void> deleteLink(QUuid linkId) override;
    QCoro::Task<bool> isSlugAvailable(QString slug, std::optional<QUuid> linkId) override;

    QCoro::Task<QList<BookingLinkHost>> fetchHosts(QUuid linkId) override;
    QCoro::Task<QHash<QUuid, QList<QUuid>>> fetchHostIds(QList<QUuid> linkIds) override;
    QCoro::Task<void> saveHosts(QList<BookingLinkHost> hosts, QUuid linkId) override;

    QCoro::Task<QList<Booking>> fetchLinkBookings(QUuid linkId) override;
    QCoro::Task<QList<Booking>> fetchWorkspaceBookings(QUuid workspaceId, QDateTime earliestStart) override;
    QCoro::Task<std::optional<Booking>> fetchBooking(QUuid bookingId) override;
    QCoro::Task<QList<Profile>> fetchAttendees(QUuid bookingId) override;
    QCoro::Task<void> cancelBooking(Booking booking) override;
    QCoro::Task<QList<MeetingRecording>> fetchRecordings(QList<QString> meetingUrls) override;

    QCoro::Task<QList<AvailabilityRule>> fetchAvailabilityRules(QUuid userId) override;
    QCoro::Task<void> saveAvailabilityRules(QList<AvailabilityRule> rules, QUuid userId) override;
    QCoro::Task<QList<AvailabilityOverride>> fetchOverrides(QUuid userId, QString firstDay) override;
    QCoro::Task<AvailabilityOverride> addOverride(AvailabilityOverride dayOverride) override;
    QCoro::Task<void> deleteOverride(QUuid overrideId) override;

    // The columns of every link read and of every write that returns a link.
    static const QString& linkColumns();
    static const QString& bookingColumns();
    static const QString& recordingColumns();

private:
    // Newest first.
    QCoro::Task<QList<BookingLink>> linksWhere(QString column, QUuid id);

    SupabaseClient& client_;
    FunctionsInvoker functions_;
};

}  // namespace velmora
