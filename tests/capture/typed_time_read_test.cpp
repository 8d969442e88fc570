// Reading a typed day and time, against Wednesday 15 October 2025, 14:00.
#include <gtest/gtest.h>

#include "capture/typed_time.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const Calendar rome(QTimeZone("Europe/Rome"));
const QDateTime now(QDate(2025, 10, 15), QTime(14, 0), rome.timeZone());

QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0), rome.timeZone()); }

struct Row {
    QString typed;
    std::optional<QDateTime> day;
    std::optional<qint64> minute = std::nullopt;
    bool guess = false;
    std::optional<qint64> length = std::nullopt;
};

TEST(TypedTimeRead, Table) {
    const auto none = std::nullopt;
    const QDateTime oct15 = day(2025, 10, 15), oct16 = day(2025, 10, 16);
    const std::vector<Row> rows{
        {u""_s, none},
        {u"   "_s, none},
        {u"oggi"_s, oct15},
        {u"Today"_s, oct15},
        {u"domani alle 10"_s, oct16, 600},
        {u"mon 14:30"_s, day(2025, 10, 20), 870},
        {u"mar"_s, day(2025, 10, 21)},
        {u"wed"_s, day(2025, 10, 22)},
        {u"dopodomani 9"_s, day(2025, 10, 17)},
        {u"in 2 weeks"_s, day(2025, 10, 29)},
        {u"tra 3 giorni"_s, day(2025, 10, 18)},
        {u"in 3days"_s, day(2025, 10, 18)},
        {u"fra una settimana"_s, none},
        {u"20 oct"_s, day(2025, 10, 20)},
        {u"oct 20"_s, day(2025, 10, 20)},
        {u"oct 15"_s, oct15},
        {u"14 oct"_s, day(2026, 10, 14)},
        {u"5 oct 20"_s, day(2026, 10, 5)},
        {u"oct 20th"_s, none},
        {u"mar 3"_s, day(2026, 3, 3)},
        {u"3 mar"_s, day(2026, 3, 3)},
        {u"31 feb"_s, day(2026, 3, 3)},
        {u"alle 3"_s, oct15, 900, true},
        {u"alle 3 di pomeriggio"_s, oct15, 900},
        {u"alle 3 di mattina"_s, oct16, 180},
        {u"alle 03"_s, oct16, 180},
        {u"alle 2"_s, oct16, 840, true},
        {u"alle 8"_s, oct16, 480},
        {u"7pm"_s, oct15, 1140},
        {u"7 pm"_s, oct15, 1140},
        {u"12am"_s, oct16, 0},
        {u"12pm"_s, oct16, 720},
        {u"alle 9 di sera"_s, oct15, 1260},
        {u"stasera alle 9"_s, oct16, 540},
        {u"5:30"_s, oct15, 1050, true},
        {u"05:30"_s, oct16, 330},
        {u"25:00"_s, none},
        {u"14:75"_s, none},
        {u"today 25:00"_s, oct15},
        {u"for 1.5h"_s, none},
        {u"domani per 1,5 ore"_s, oct16, none, false, 90},
        {u"today for 45 min"_s, oct15, none, false, 45},
        {u"today for 2 hours"_s, oct15, none, false, 120},
        {u"today for 0.2 min"_s, oct15},
        {u"today for 0.5 min"_s, oct15, none, false, 1},
        // Words split only at spaces and commas; accents compare canonically.
        {u"fri,14:30"_s, day(2025, 10, 17), 870},
        {u"fri."_s, none},
        {u"venerdi\u0300"_s, day(2025, 10, 17)},
        {u"VENERDÌ"_s, day(2025, 10, 17)},
        // Counts and lengths beyond 64 bits give nothing rather than wrapping.
        {u"in 2000000000000000000 weeks"_s, none},
        {u"in 99999999999999999999 days"_s, none},
        {u"today for 999999999999999999999 hours"_s, oct15},
        {u"in +2 days"_s, none},  // the pattern wants digits only
    };
    for (const Row& row : rows) {
        const auto reading = TypedTime::read(row.typed, now, rome);
        if (!row.day) {
            EXPECT_FALSE(reading) << row.typed.toStdString();
            continue;
        }
        ASSERT_TRUE(reading) << row.typed.toStdString();
        EXPECT_EQ(reading->day, *row.day) << row.typed.toStdString();
        EXPECT_EQ(reading->minute, row.minute) << row.typed.toStdString();
        EXPECT_EQ(reading->afternoonGuess, row.guess) << row.typed.toStdString();
        EXPECT_EQ(reading->length, row.length) << row.typed.toStdString();
    }
}

}  // namespace
}  // namespace velmora
