#pragma once
// Call time given back to the calendar (rows of `calendar_time_back`, one per user and event):
// the returns whose booked end falls in a span, and saving one. Not a member of the bundle: the
// time-back store and the day coach build their own.
#include <QDateTime>
#include <QList>

#include <qcoro/qcorotask.h>

#include "models/time_back.h"

namespace velmora {

class SupabaseClient;

// Unlike the other repositories, failures come back as the backend client threw them: the
// callers tell offline from refused themselves.
class TimeBackRepositoring {
public:
    virtual ~TimeBackRepositoring() = default;
    // Booked to end in [start, end): a return booked to end exactly at `end` is not included.
    virtual QCoro::Task<QList<TimeBack>> fetchTimeBack(QDateTime start, QDateTime end) = 0;
    // Saving an event again replaces its return.
    virtual QCoro::Task<void> saveTimeBack(TimeBack record) = 0;
};

class SupabaseTimeBackRepository final : public TimeBackRepositoring {
public:
    explicit SupabaseTimeBackRepository(SupabaseClient& client) : client_(client) {}

    QCoro::Task<QList<TimeBack>> fetchTimeBack(QDateTime start, QDateTime end) override;
    QCoro::Task<void> saveTimeBack(TimeBack record) override;

private:
    SupabaseClient& client_;
};

}  // namespace velmora
