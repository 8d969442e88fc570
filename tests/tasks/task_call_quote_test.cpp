// The call quote: clock texts, the source chip's label, and what its lines and link open.
#include <QAbstractButton>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "support/qt_printers.h"
#include "tasks/task_call_quote.h"
#include "ui/shell_link.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const QUuid recording = QUuid::fromString(u"{cccccccc-0000-4000-8000-00000000000c}"_s);

TEST(TaskCallQuoteTest, TimesAreClockTextsRoundedAndNeverNegative) {
    const QList<std::pair<double, QString>> cases{{75.4, u"1:15"_s}, {59.5, u"1:00"_s}, {3725, u"1:02:05"_s},
                                                  {-3, u"0:00"_s},   {0, u"0:00"_s},    {754, u"12:34"_s}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(TaskCallTexts::timeLabel(seconds), text) << seconds;
}

TEST(TaskCallQuoteTest, SourceLabelCutsLongTitlesAndJoinsDayAndMoment) {
    TaskCallContext call{.recordingId = recording, .title = u"  Quarterly planning with the whole team!!  "_s};
    EXPECT_EQ(call.title->trimmed().size(), 40);
    call.startedAt = QDateTime(QDate(2025, 3, 4), QTime(15, 0), QTimeZone::systemTimeZone());
    call.at = 90;
    const QLocale english(QLocale::English, QLocale::UnitedKingdom);
    EXPECT_EQ(TaskCallTexts::sourceLabel(call, english), u"Quarterly planning with the whole tea… · Tue 4 Mar · 1:30"_s);
    EXPECT_EQ(TaskCallTexts::sourceLabel({.recordingId = recording, .title = u"Sync"_s}, english), u"Sync"_s);
    const QString exact38 = QString(38, u'a');
    EXPECT_EQ(TaskCallTexts::sourceLabel({.recordingId = recording, .title = exact38}, english), exact38);
    EXPECT_EQ(TaskCallTexts::sourceLabel({.recordingId = recording, .title = u"   "_s}, english), u"Untitled call"_s);
}

TEST(TaskCallQuoteTest, LinesPlayFromTheirMomentAndTheLinkOpensAtTheTasks) {
    TaskCallContext call{.recordingId = recording, .title = u"Design review"_s, .participants = {u"Ana"_s, u"Ben"_s},
                         .lines = {{u"Ana"_s, u"We need the export"_s, 12}, {std::nullopt, u"By Friday"_s, 75.4}, {u"Ben"_s, u"OK"_s, 80}}};
    call.at = 754;
    QList<std::pair<QUuid, std::optional<double>>> opened;
    TaskCallQuote quote(call, [&](QUuid id, std::optional<double> at) { opened.append({id, at}); });
    ASSERT_EQ(quote.lineButtons().size(), 3);
    quote.lineButtons()[1]->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].first, recording);
    EXPECT_EQ(opened[0].second, 75.4);
    EXPECT_EQ(quote.lineButtons()[1]->toolTip(), u"Play from here"_s);
    EXPECT_EQ(quote.link()->text(), u"Open the call at 12:34"_s);
    quote.link()->click();
    EXPECT_EQ(opened.last().second, 754);
    EXPECT_EQ(TaskCallTexts::footerText(call), u"Design review · Ana, Ben"_s);

    call.at.reset();
    call.participants.clear();
    TaskCallQuote plain(call, [&](QUuid id, std::optional<double> at) { opened.append({id, at}); });
    EXPECT_EQ(plain.link()->text(), u"Open the call"_s);
    plain.link()->click();
    EXPECT_EQ(opened.last().second, std::nullopt);
    EXPECT_EQ(TaskCallTexts::footerText(call), u"Design review"_s);
}

}  // namespace
}  // namespace velmora
