#include "foundation/uuid_source.h"
#include "models/availability.h"
#include "models/booking.h"
#include "models/booking_form.h"
#include "models/booking_link.h"
#include "models/booking_slug.h"
#include "models/booking_stats.h"

#include <QRegularExpression>

#include "model_test_support.h"

using namespace velmora;
using namespace velmora::test;
using namespace Qt::StringLiterals;

namespace {
const QUuid kA = uuid("11111111-1111-4111-8111-111111111111");
const QUuid kB = uuid("22222222-2222-4222-8222-222222222222");
const QDateTime kNow(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);

const char* kLinkIds = R"("id":"11111111-1111-4111-8111-111111111111","workspace_id":"22222222-2222-4222-8222-222222222222",
    "owner_id":"11111111-1111-4111-8111-111111111111","slug":"intro","title":"Intro")";
BookingLink link(const char* extra = "") { return decode<BookingLink>((QByteArray("{") + kLinkIds + extra + "}").constData()); }

const char* kBookingIds = R"("id":"11111111-1111-4111-8111-111111111111","booking_link_id":"22222222-2222-4222-8222-222222222222",
    "guest_name":"Ann Lee","guest_email":"ann@x.com","start_time":"2025-06-02T09:00:00Z","end_time":"2025-06-02T09:30:00Z",
    "status":"confirmed")";
Booking booking(const char* extra = "") { return decode<Booking>((QByteArray("{") + kBookingIds + extra + "}").constData()); }
}  // namespace

// ---- form items -----------------------------------------------------------------------

TEST(BookingForm, ItemsDecodeWithDefaults) {
    SequenceUuidSource ids({kA, kB});
    ScopedUuidSource useIds(ids);
    const BookingQuestion first = decode<BookingQuestion>("{}");
    const BookingQuestion second = decode<BookingQuestion>("{}");
    EXPECT_EQ(first.id, u"11111111-1111-4111-8111-111111111111"_s);
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(first.type, BookingQuestionType::shortText);
    EXPECT_FALSE(first.required);
    EXPECT_EQ(decode<BookingQuestion>(R"({"type":"date"})").type, BookingQuestionType::shortText);
    EXPECT_THROW(decode<BookingQuestion>(R"({"type":2})"), JsonDecodeError);
    EXPECT_EQ(keysOf(encode(first)), sortedKeys({"id", "label", "type", "required", "options"}));

    const BookingReminder reminder = decode<BookingReminder>(R"({"id":"r1","channel":"owner","medium":"whatsapp"})");
    EXPECT_EQ(reminder, (BookingReminder{u"r1"_s, 1440, BookingReminderChannel::both, BookingReminderMedium::email, {}, {}}));
    EXPECT_EQ(keysOf(encode(reminder)), sortedKeys({"id", "channel", "medium", "offset_minutes"}));
    EXPECT_THROW(decode<BookingReminder>(R"({"offset_minutes":"60"})"), JsonDecodeError);

    EXPECT_EQ(decode<BookingHiddenField>(R"({"key":"customer_id"})"), (BookingHiddenField{u"customer_id"_s, u""_s, u""_s}));
    EXPECT_EQ(keysOf(encode(BookingHiddenField{})), sortedKeys({"key", "label", "default"}));
}

TEST(BookingForm, Answers) {
    const std::vector<std::pair<const char*, BookingAnswer>> cases{
        {R"(["A","B"])", BookingAnswer::fromChoices({u"A"_s, u"B"_s})},
        {R"("A")", BookingAnswer::fromText(u"A"_s)},
        {"42", BookingAnswer::fromText(u"42"_s)},
        {"-7", BookingAnswer::fromText(u"-7"_s)},
        {"9007199254740993", BookingAnswer::fromText(u"9007199254740993"_s)},
        {"-9007199254740993", BookingAnswer::fromText(u"-9007199254740993"_s)},
        {"9223372036854775807", BookingAnswer::fromText(u"9223372036854775807"_s)},
        {"1e20", BookingAnswer::fromText(u"1e+20"_s)},
        {"0", BookingAnswer::fromText(u"0"_s)},
        {"2.5", BookingAnswer::fromText(u"2.5"_s)},
        {"true", BookingAnswer::fromText(u"Yes"_s)},
        {"false", BookingAnswer::fromText(u"No"_s)},
        {"null", BookingAnswer::fromText(u""_s)},
        {"{}", BookingAnswer::fromText(u""_s)},
        {"[1,2]", BookingAnswer::fromText(u""_s)},
    };
    for (const auto& [json, answer] : cases) {
        SCOPED_TRACE(json);
        EXPECT_EQ(BookingAnswer::fromJsonValue(jsonValue(json)), answer);
    }
    EXPECT_FALSE(BookingAnswer::fromText(u"A"_s) == BookingAnswer::fromChoices({u"A"_s}));
    EXPECT_NE(qHash(BookingAnswer::fromText(u"A"_s)), qHash(BookingAnswer::fromChoices({u"A"_s})));
}

TEST(BookingForm, ReminderLabelsAndDefaults) {
    for (const auto& [minutes, label] : std::vector<std::pair<qint64, QString>>{
             {60, u"1 hour before"_s}, {10080, u"1 week before"_s}, {45, u"45 minutes before"_s}, {0, u"0 minutes before"_s}})
        EXPECT_EQ(BookingReminder::offsetLabel(minutes), label);
    const QList<BookingReminder> defaults = BookingReminder::defaults();
    ASSERT_EQ(defaults.size(), 2);
    EXPECT_EQ(defaults[0].offsetMinutes, 1440);
    EXPECT_EQ(defaults[1].offsetMinutes, 60);
    EXPECT_NE(BookingLinkDraft::makeNew().reminders[0].id, BookingLinkDraft::makeNew().reminders[0].id);
}

// ---- links ----------------------------------------------------------------------------

TEST(BookingLink, Decoding) {
    const BookingLink bare = link();
    EXPECT_EQ(bare.type, BookingLinkType::oneOnOne);
    EXPECT_EQ(std::tuple(bare.durationMinutes, bare.bufferBeforeMinutes, bare.bufferAfterMinutes, bare.minNoticeMinutes, bare.maxDaysAhead,
                         bare.slotGranularityMinutes),
              std::tuple(30, 0, 0, 0, 60, 30));
    EXPECT_EQ(bare.locationType, BookingLocationType::googleMeet);
    EXPECT_TRUE(bare.isActive);
    EXPECT_FALSE(bare.phoneRequired || bare.createdAt || bare.description);
    EXPECT_FALSE(encode(bare).contains("description"_L1));
    expectRoundTrip(bare);

    const BookingLink odd = link(R"(,"type":"team","location_type":"teams","reminders":[{"id":"a"},{"offset_minutes":"60"}],
        "questions":"none","created_at":"yesterday","is_active":null,"phone_required":null,"hidden_fields":[{"key":"k"}])");
    EXPECT_EQ(odd.type, BookingLinkType::oneOnOne);
    EXPECT_EQ(odd.locationType, BookingLocationType::googleMeet);
    EXPECT_TRUE(odd.reminders.isEmpty() && odd.questions.isEmpty());
    EXPECT_EQ(odd.hiddenFields.size(), 1);
    EXPECT_FALSE(odd.createdAt);
    EXPECT_TRUE(odd.isActive);
    EXPECT_THROW(link(R"(,"type":3)"), JsonDecodeError);
    EXPECT_THROW(link(R"(,"duration_minutes":"30")"), JsonDecodeError);
    EXPECT_THROW(decode<BookingLink>(R"({"id":"11111111-1111-4111-8111-111111111111"})"), JsonDecodeError);
    EXPECT_EQ(decode<BookingLinkHost>(R"({"user_id":"11111111-1111-4111-8111-111111111111"})").weight, 1);
    EXPECT_TRUE(needsValue(BookingLocationType::inPerson));
    EXPECT_FALSE(needsValue(BookingLocationType::zoom));
}

TEST(BookingLink, DraftsAndHostRule) {
    const BookingLinkDraft fromLink = BookingLinkDraft::fromLink(link(R"(,"reminders":[{"id":"r"}])"));
    EXPECT_EQ(fromLink.minNoticeMinutes, 0);
    EXPECT_TRUE(fromLink.hosts.isEmpty());
    EXPECT_EQ(fromLink.ownerId, kA);
    EXPECT_EQ(fromLink.reminders[0].id, u"r"_s);
    EXPECT_EQ(BookingLinkDraft::makeNew().minNoticeMinutes, 60);

    using T = BookingLinkType;
    struct Case {
        T type;
        QList<qint64> weights;
        std::optional<QString> problem;
    };
    const std::vector<Case> cases{
        {T::roundRobin, {0, 0}, u"Give at least one host a share above 0%."_s},
        {T::roundRobin, {0, 1}, std::nullopt},
        {T::roundRobin, {5}, u"Add at least two hosts to rotate between, or switch to 1:1."_s},
        {T::collective, {1}, std::nullopt},
        {T::collective, {}, u"Pick at least one co-host for a group link, or switch to 1:1."_s},
        {T::oneOnOne, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        BookingLinkDraft draft;
        draft.type = c.type;
        for (qint64 w : c.weights) draft.hosts.append({kA, w});
        EXPECT_EQ(draft.hostProblem(), c.problem);
    }
}

// ---- bookings -------------------------------------------------------------------------

TEST(Booking, Decoding) {
    const Booking bare = booking();
    EXPECT_EQ(bare.guestTimezone, u"Europe/Rome"_s);
    EXPECT_TRUE(bare.answers.isEmpty() && bare.hiddenFields.isEmpty());
    EXPECT_EQ(keysOf(encode(bare)), sortedKeys({"id", "booking_link_id", "guest_name", "guest_email", "guest_timezone", "answers",
                                                "hidden_fields", "start_time", "end_time", "status"}));
    expectRoundTrip(bare);

    EXPECT_EQ(booking(R"(,"guest_timezone":3)").guestTimezone, u"Europe/Rome"_s);
    EXPECT_EQ(booking(R"(,"guest_timezone":"")").guestTimezone, u""_s);
    const Booking odd = booking(R"(,"answers":["x"],"hidden_fields":{"a":"1","b":2},"assigned_host_id":"nobody","created_at":"x")");
    EXPECT_TRUE(odd.answers.isEmpty() && odd.hiddenFields.isEmpty());
    EXPECT_FALSE(odd.assignedHostId || odd.createdAt);
    EXPECT_THROW(booking(R"(,"booking_link_id":"nobody")"), JsonDecodeError);
    EXPECT_THROW(decode<Booking>(R"({"id":"11111111-1111-4111-8111-111111111111"})"), JsonDecodeError);

    const Booking answered = booking(R"(,"answers":{"q2":3,"q1":["a","b"],"q3":null},"hidden_fields":{"utm_source":"ad"})");
    EXPECT_EQ(answered.answers.value(u"q2"_s), BookingAnswer::fromText(u"3"_s));
    EXPECT_EQ(encode(answered).value("answers"_L1).toObject().value("q2"_L1), QJsonValue(u"3"_s));
    expectRoundTrip(answered);
    EXPECT_TRUE(answered == booking(R"(,"answers":{"q3":null,"q1":["a","b"],"q2":3},"hidden_fields":{"utm_source":"ad"})"));

    EXPECT_FALSE(booking(R"(,"cancel_token":"")").rescheduleLink(u"https://app.example"_s));
    EXPECT_EQ(booking(R"(,"cancel_token":"tok")").rescheduleLink(u"https://app.example"_s), u"https://app.example/booking/reschedule/tok"_s);
    EXPECT_TRUE(booking(R"(,"status":"cancelled")").isCancelled());
    EXPECT_FALSE(booking(R"(,"status":"Cancelled")").isCancelled());
}

// ---- availability ---------------------------------------------------------------------

TEST(Availability, TimeTexts) {
    const std::vector<std::pair<QString, qint64>> parsed{
        {u"09:00:00"_s, 540}, {u"17:30"_s, 1050}, {u"9:5"_s, 545},   {u"25:99:00"_s, 1599}, {u"ab:09:30"_s, 570},
        {u"-01:30"_s, -30},   {u"0930"_s, 0},     {u""_s, 0},        {u"noon"_s, 0},        {u"09::30"_s, 570},
        {u"999999999999999999:00"_s, 0}};
    for (const auto& [text, minutes] : parsed) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(minutesFromTimeText(text), minutes);
    }
    for (const auto& [minutes, text] : std::vector<std::pair<qint64, QString>>{
             {540, u"09:00:00"_s}, {75, u"01:15:00"_s}, {1439, u"23:59:00"_s}, {1440, u"24:00:00"_s}, {6000, u"100:00:00"_s}})
        EXPECT_EQ(timeTextFromMinutes(minutes), text);
}

TEST(Availability, RulesAndOverrides) {
    const AvailabilityRule rule = decode<AvailabilityRule>(R"({"id":"11111111-1111-4111-8111-111111111111",
        "user_id":"22222222-2222-4222-8222-222222222222","day_of_week":1,"start_time":"09:00:00","end_time":"17:30:00"})");
    EXPECT_EQ(std::pair(rule.startMinutes, rule.endMinutes), std::pair(qint64(540), qint64(1050)));
    const QJsonObject written = encode(rule);
    EXPECT_EQ(keysOf(written), sortedKeys({"user_id", "day_of_week", "start_time", "end_time"}));
    EXPECT_EQ(written.value("end_time"_L1).toString(), u"17:30:00"_s);
    EXPECT_EQ(rule.rangeLabel(), u"09:00 \u2013 17:30"_s);
    JsonOut snapshot;
    rule.toSnapshotJson(snapshot);
    EXPECT_TRUE(decodeJson<AvailabilityRule>(snapshot.take()) == rule);
    EXPECT_THROW(decode<AvailabilityRule>(R"({"id":"11111111-1111-4111-8111-111111111111",
        "user_id":"22222222-2222-4222-8222-222222222222","day_of_week":1,"start_time":"09:00:00","end_time":null})"),
                 JsonDecodeError);
    EXPECT_EQ(decode<AvailabilityRule>(R"({"id":"11111111-1111-4111-8111-111111111111",
        "user_id":"22222222-2222-4222-8222-222222222222","day_of_week":1,"start_time":"09:00:00","end_time":"soon"})")
                  .endMinutes,
              0);

    const char* ids = R"("id":"11111111-1111-4111-8111-111111111111","user_id":"22222222-2222-4222-8222-222222222222","date":"2026-03-09")";
    auto override_ = [&](const char* extra) { return decode<AvailabilityOverride>((QByteArray("{") + ids + extra + "}").constData()); };
    EXPECT_TRUE(override_("").isUnavailable);
    const AvailabilityOverride open = override_(R"(,"is_unavailable":false)");
    EXPECT_FALSE(open.isUnavailable || open.startMinutes || open.endMinutes);
    EXPECT_EQ(open.label(), u"Not available"_s);
    EXPECT_TRUE(encode(open).value("start_time"_L1).isNull() && encode(open).contains("end_time"_L1));
    EXPECT_FALSE(encode(open).contains("id"_L1));
    EXPECT_EQ(override_(R"(,"is_unavailable":false,"start_time":"10:00","end_time":"14:00:00")").label(), u"10:00 to 14:00"_s);
    EXPECT_EQ(override_(R"(,"start_time":"x")").startMinutes, 0);

    const QTimeZone berlin("Europe/Berlin");
    const std::vector<std::pair<QString, std::optional<QDateTime>>> days{
        {u"2026-03-09"_s, QDateTime(QDate(2026, 3, 9), QTime(0, 0), berlin)},
        {u"2026-03"_s, std::nullopt},
        {u"2026-03-09-01"_s, std::nullopt},
        {u"2026-x-03-09"_s, QDateTime(QDate(2026, 3, 9), QTime(0, 0), berlin)},
    };
    for (const auto& [text, day] : days) {
        SCOPED_TRACE(text.toStdString());
        AvailabilityOverride o = open;
        o.date = text;
        EXPECT_EQ(o.dayIn(berlin), day);
    }
}

// ---- slugs ----------------------------------------------------------------------------

TEST(BookingSlug, NormaliseAndRefuse) {
    const std::vector<std::pair<QString, QString>> normalised{
        {u"Team Sync!"_s, u"team-sync-"_s},
        {u"--Café  Déjà--vu "_s, u"cafe-deja-vu-"_s},
        {u""_s, u""_s},
        {u"  !!  "_s, u"-"_s.left(0)},
        {QString(60, u'a'), QString(48, u'a')},
        {u"\u017Ftra\u00DFe \u212Aey"_s, u"stra-e-key"_s},  // long s and Kelvin sign fold to s and k
    };
    for (const auto& [text, slug] : normalised) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(BookingSlug::normalize(text), slug);
    }
    const std::vector<std::pair<QString, std::optional<QString>>> refused{
        {u"Team Sync!"_s, std::nullopt},
        {u" ?? "_s, u"Give the link an address, or it has no page."_s},
        {u"ab"_s, u"Use at least 3 characters."_s},
        {u"a-"_s, u"Use at least 3 characters."_s},
        {u"abc"_s, std::nullopt},
    };
    for (const auto& [text, message] : refused) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(BookingSlug::problemFor(text), message);
    }
}

TEST(BookingSlug, Suggestions) {
    static const QRegularExpression tail(u"^(.*)-[a-z0-9]{4}$"_s);
    struct Case {
        QString title;
        QString base;
    };
    const QString longTitle = QString(42, u'a') + u" bcd"_s;  // the cut leaves a dash as character 43
    const std::vector<Case> cases{
        {QString(60, u'x'), QString(43, u'x')},
        {longTitle, QString(42, u'a')},
        {u""_s, u"meeting"_s},
        {u"!!!"_s, u"meeting"_s},
        {u"Quick Chat"_s, u"quick-chat"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        const QString suggestion = BookingSlug::suggestionFrom(c.title);
        const auto match = tail.match(suggestion);
        ASSERT_TRUE(match.hasMatch()) << suggestion.toStdString();
        EXPECT_EQ(match.captured(1), c.base);
        EXPECT_LE(suggestion.size(), BookingSlug::maxLength);
    }
}

// ---- statistics and lists -------------------------------------------------------------

namespace {
Booking made(qint64 ageSeconds, const char* status = "confirmed", qint64 startOffset = 3600) {
    Booking b = booking();
    b.status = QString::fromUtf8(status);
    b.createdAt = kNow.addSecs(-ageSeconds);
    b.startTime = kNow.addSecs(startOffset);
    return b;
}
}  // namespace

TEST(BookingStats, Counts) {
    const BookingLinkStats none = BookingLinkStats::fromBookings({}, kNow);
    EXPECT_EQ(none.total + none.last30, 0);
    ASSERT_EQ(none.weekly.size(), 8);
    EXPECT_EQ(none.weekly.front(), (BookingLinkStats::Week{0, u"7w"_s, 0}));
    EXPECT_EQ(none.weekly.back(), (BookingLinkStats::Week{7, u"now"_s, 0}));
    EXPECT_FALSE(none.trendPercent() || none.lastBookingAt);

    const qint64 day = 86'400;
    Booking noDate = made(0);
    noDate.createdAt.reset();
    const QList<Booking> bookings{made(day, "cancelled"),          made(30 * day),      made(60 * day, "Cancelled", -60),
                                  made(56 * day),                  made(56 * day - 3600), made(-3600), noDate};
    const BookingLinkStats stats = BookingLinkStats::fromBookings(bookings, kNow);
    EXPECT_EQ(stats.total, 7);
    EXPECT_EQ(stats.cancelled, 1);
    EXPECT_EQ(stats.confirmed, 6);
    EXPECT_EQ(stats.completed, 1);
    EXPECT_EQ(stats.upcoming, 5);
    EXPECT_EQ(stats.last30, 3);  // yesterday, exactly 30 days, one hour ahead
    EXPECT_EQ(stats.prev30, 3);  // 56 days, 56 days less an hour, exactly 60 days
    EXPECT_EQ(stats.weekly[7].count, 1);
    EXPECT_EQ(stats.weekly[0].count, 1);
    EXPECT_EQ(stats.weekly[3].count, 1);  // 30 days old: 4 weeks and 2 days
    EXPECT_EQ(stats.lastBookingAt, kNow.addSecs(3600));

    for (const auto& [last, prev, trend] : std::vector<std::tuple<qint64, qint64, std::optional<qint64>>>{
             {10, 4, 150}, {1, 8, -88}, {0, 3, -100}, {5, 0, std::nullopt}, {3, 2, 50}}) {
        BookingLinkStats s;
        s.last30 = last;
        s.prev30 = prev;
        EXPECT_EQ(s.trendPercent(), trend);
    }
}

TEST(BookingStats, FiltersOrderSearchAndRows) {
    Booking atNow = made(0, "confirmed", 0);
    EXPECT_TRUE(passes(BookingListFilter::upcoming, atNow, kNow));
    EXPECT_FALSE(passes(BookingListFilter::past, atNow, kNow));
    EXPECT_TRUE(passes(BookingListFilter::cancelled, made(0, "cancelled"), kNow));
    EXPECT_FALSE(passes(BookingListFilter::upcoming, made(0, "cancelled"), kNow));
    EXPECT_EQ(label(BookingListFilter::everyone), u"Everyone"_s);
    EXPECT_FALSE(enumFromRaw<BookingListFilter>(u"all"));

    const Booking soon = made(0, "confirmed", 60);
    const Booking later = made(0, "confirmed", 7200);
    const Booking recent = made(0, "confirmed", -60);
    const Booking old = made(0, "confirmed", -7200);
    EXPECT_TRUE(comesBeforeInList(atNow, soon, kNow));
    EXPECT_TRUE(comesBeforeInList(soon, later, kNow));
    EXPECT_TRUE(comesBeforeInList(later, recent, kNow));
    EXPECT_TRUE(comesBeforeInList(recent, old, kNow));
    EXPECT_FALSE(comesBeforeInList(soon, soon, kNow));

    const QList<BookingQuestion> questions{{u"q1"_s, u"Company size"_s, {}, false, {}}, {u"q1"_s, u"Ignored"_s, {}, false, {}},
                                           {u"q2"_s, u"Topics"_s, {}, false, {}}, {u"q9"_s, u"Unanswered"_s, {}, false, {}}};
    const Booking answered = booking(R"(,"answers":{"q2":["Pricing","Setup"],"q1":"50","zz":"kept","aa":"   ","q9":" "},
        "guest_notes":"Call me","hidden_fields":{"utm_source":"Ad"})");
    const QString text = searchText(answered, questions);
    for (const char* needle : {"ann lee", "company size 50", "topics pricing, setup", "utm_source ad", "call me", "zz kept"})
        EXPECT_TRUE(text.contains(QLatin1StringView(needle))) << needle;
    EXPECT_EQ(text, text.toLower());

    EXPECT_EQ(answerRows(answered, questions),
              (QList<BookingAnswerRow>{{u"Company size"_s, u"50"_s, false},
                                       {u"Ignored"_s, u"50"_s, false},
                                       {u"Topics"_s, u"Pricing, Setup"_s, false},
                                       {u"zz"_s, u"kept"_s, true}}));
    EXPECT_TRUE(answerRows(booking(), questions).isEmpty());
}

TEST(BookingStats, RecordingsOfBookings) {
    EXPECT_EQ(normalizedMeetingURL(u"  HTTPS://Meet.x/abc// "_s), u"https://meet.x/abc"_s);
    EXPECT_FALSE(normalizedMeetingURL(u" / "_s));
    EXPECT_FALSE(normalizedMeetingURL(std::nullopt));

    auto rec = [](int minutesFromStart, std::optional<bool> timed = true, const char* url = "https://meet.x/abc/") {
        MeetingRecording r;
        r.id = QUuid::createUuid();
        r.meetingUrl = QString::fromUtf8(url);
        if (timed.value_or(false)) r.startedAt = QDateTime(QDate(2025, 6, 2), QTime(9, 0), Qt::UTC).addSecs(minutesFromStart * 60);
        return r;
    };
    Booking b = booking(R"(,"meeting_url":"https://MEET.x/abc")");
    Booking unmatched = booking(R"(,"meeting_url":"https://meet.x/other")");
    unmatched.id = kB;
    const MeetingRecording far = rec(40);
    const MeetingRecording near = rec(-2);
    const MeetingRecording untimed = rec(0, false);
    EXPECT_EQ(recordingsByBooking({b, unmatched}, {far, untimed, near}).value(b.id).id, near.id);
    EXPECT_FALSE(recordingsByBooking({b, unmatched}, {far}).contains(kB));
    EXPECT_EQ(recordingsByBooking({b}, {untimed, far}).value(b.id).id, far.id);
    EXPECT_EQ(recordingsByBooking({b}, {untimed}).value(b.id).id, untimed.id);
    EXPECT_TRUE(recordingsByBooking({b}, {}).isEmpty());
}
