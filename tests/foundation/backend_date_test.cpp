#include "foundation/backend_date.h"
#include "foundation/json_coding.h"

#include <gtest/gtest.h>

using namespace velmora;
using namespace Qt::StringLiterals;

namespace {
QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}
}  // namespace

TEST(BackendDate, ReadsTheThreeForms) {
    struct Case {
        const char* text;
        QDateTime expected;
    };
    const Case cases[] = {
        {"2025-03-01T09:30:00.250+00:00", utc(2025, 3, 1, 9, 30, 0, 250)},
        {"2025-03-01T09:30:00.123456+00:00", utc(2025, 3, 1, 9, 30, 0, 123)},
        {"2025-03-01T09:30:00.5Z", utc(2025, 3, 1, 9, 30, 0, 500)},
        {"2025-03-01T09:30:00+00:00", utc(2025, 3, 1, 9, 30)},
        {"2025-03-01T09:30:00Z", utc(2025, 3, 1, 9, 30)},
        {"2025-03-01T09:30:00", utc(2025, 3, 1, 9, 30)},
        // An offset names the instant: a database whose time zone is not UTC writes these.
        {"2025-03-01T09:30:00+02:00", utc(2025, 3, 1, 7, 30)},
        {"2025-03-10T12:00:00+05:00", utc(2025, 3, 10, 7, 0)},
        {"2025-03-10T12:00:00.500-0330", utc(2025, 3, 10, 15, 30, 0, 500)},
        {"2025-03-10T02:00:00+05", utc(2025, 3, 9, 21, 0)},
        {"2025-12-31T23:30:00-01:00", utc(2026, 1, 1, 0, 30)},
        {"2025-03-01", utc(2025, 3, 1)},
        {"2025-3-1", utc(2025, 3, 1)},
        {"-2025--3-1-", utc(2025, 3, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto got = tryParseBackendDate(QString::fromLatin1(c.text));
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, c.expected);
        EXPECT_EQ(got->timeSpec(), Qt::UTC);
    }
}

TEST(BackendDate, RefusesOtherTexts) {
    for (const char* text : {"01/03/2025", "2025-03", "", "2025-03-01-02", "2025-03-01T09:30", "2025-13-01",
                             "2025-03-01T09:30:00.", "2025-03-01T09:30:00 junk", "2025-0x-01",
                             "2025-03-01T09:30:00+25:00", "2025-03-01T09:30:00+05:60", "20250-3-5", "0-3-5"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(tryParseBackendDate(QString::fromLatin1(text)).has_value());
        try {
            parseBackendDate(QString::fromLatin1(text));
            ADD_FAILURE() << "parsed";
        } catch (const JsonDecodeError& e) {
            EXPECT_EQ(e.description(), u"Unrecognised date format: "_s + QString::fromLatin1(text));
        }
    }
}

TEST(BackendDate, WritesUtcWithZ) {
    const QDateTime t = utc(2025, 3, 1, 9, 30, 0, 250);
    EXPECT_EQ(formatBackendDate(t), u"2025-03-01T09:30:00Z"_s);
    EXPECT_EQ(formatBackendDateMillis(t), u"2025-03-01T09:30:00.250Z"_s);
    EXPECT_EQ(formatBackendDate(t.toOffsetFromUtc(3600)), u"2025-03-01T09:30:00Z"_s);
    EXPECT_LT(distantPast(), utc(1, 1, 2));
}
