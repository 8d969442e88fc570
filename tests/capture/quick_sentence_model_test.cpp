#include <gtest/gtest.h>
#include <QSet>

#include "event_sentence_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;
using namespace QuickSentence;
using test::contact;

TEST(EventModel, ContactByHandle) {
    const Contact leonie = contact(1, u"leonie"_s, u"Léonie"_s);
    const Contact leo = contact(2, u"leo"_s, u"Leo"_s);
    const QList<Contact> contacts{leonie, leo};
    EXPECT_EQ(contactByHandle(contacts, u"LE"_s, 2), leonie);
    EXPECT_EQ(contactByHandle(contacts, u"LE"_s, 3), std::nullopt);
    EXPECT_EQ(contactByHandle(contacts, u"leo"_s, 3), leo);  // an exact handle beats an earlier prefix
    EXPECT_EQ(contactByHandle(contacts, QString(), 0), std::nullopt);
    EXPECT_EQ(contactByHandle({}, u"leo"_s, 1), std::nullopt);
}

TEST(EventModel, AreaNamed) {
    const Area mkt{test::id(1), u"MKT"_s, u"#000000"_s, false};
    const Area m{test::id(2), u"M"_s, u"#000000"_s, false};
    const Area quality{test::id(3), u"Qualità"_s, u"#000000"_s, false};
    const Area marketing{test::id(4), u"Marketing team"_s, u"#000000"_s, false};
    EXPECT_EQ(areaNamed({marketing, mkt}, u"Mkt!"_s), mkt);
    EXPECT_EQ(areaNamed({marketing, mkt, m}, u"m"_s), m);
    EXPECT_EQ(areaNamed({marketing, mkt}, u"m"_s), std::nullopt);
    EXPECT_EQ(areaNamed({marketing, mkt}, u"ma"_s), marketing);
    EXPECT_EQ(areaNamed({quality}, u"qualita"_s), std::nullopt);
    EXPECT_EQ(areaNamed({quality}, u"QUALITÀ"_s), quality);
    EXPECT_EQ(areaNamed({quality}, u"!!"_s), std::nullopt);
}

TEST(EventModel, GuestKeysAndNames) {
    const Contact ivo = contact(1, u"ivo"_s, u"Ivo"_s, u"Ivo Rossi"_s);
    const Guest known{ivo, std::nullopt, std::nullopt};
    EXPECT_EQ(known.key(), u"u:00000000-0000-0000-0000-000000000001"_s);
    EXPECT_EQ(known.displayName(), u"Ivo"_s);
    EXPECT_EQ(Guest({Contact{.id = QUuid(u"8f3c2a1e-0000-4000-8000-00000000abcd"_s)}, {}, {}}).key(),
              u"u:8F3C2A1E-0000-4000-8000-00000000ABCD"_s);
    EXPECT_EQ(Guest({std::nullopt, std::nullopt, u"Nora"_s}).key(), u"n:nora"_s);
    EXPECT_EQ(Guest({std::nullopt, std::nullopt, u"Nora"_s}).displayName(), u"Nora"_s);
    EXPECT_EQ(Guest({std::nullopt, u"bob@x.io"_s, std::nullopt}).key(), u"e:bob@x.io"_s);
    EXPECT_EQ(Guest({std::nullopt, u"bob@x.io"_s, std::nullopt}).displayName(), u"bob"_s);
    EXPECT_EQ(Guest({std::nullopt, u"bob"_s, std::nullopt}).displayName(), u"bob"_s);
    EXPECT_EQ(Guest({std::nullopt, u""_s, std::nullopt}).displayName(), u""_s);
    EXPECT_EQ(Guest().displayName(), u"?"_s);
    EXPECT_EQ(Guest().key(), u"n:"_s);
}

TEST(EventModel, VideoLabels) {
    EXPECT_EQ(Video::meet().label(), u"Google Meet"_s);
    EXPECT_EQ(Video::zoom().label(), u"Zoom"_s);
    EXPECT_EQ(Video::zoom(u"https://zoom.us/j/1"_s).label(), u"Zoom"_s);
    EXPECT_EQ(Video::link(u"https://www.whereby.com/room"_s).label(), u"whereby.com"_s);
    EXPECT_EQ(Video::link(u"https://teams.example.org/x"_s).label(), u"teams.example.org"_s);
    EXPECT_EQ(Video::link(u"not a link"_s).label(), u"Link"_s);
    EXPECT_NE(Video::zoom(), Video::zoom(u"https://zoom.us/j/1"_s));
    EXPECT_NE(qHash(Video::zoom()), qHash(Video::meet()));
}

TEST(EventModel, ValuesCompareAndHashByEveryField) {
    Span a;
    a.s = 1;
    a.e = 4;
    a.kind = SpanKind::guest;
    a.prio = 2;
    a.guests = {Guest{test::ivo(), {}, {}}};
    Span b = a;
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    b.prio = 3;
    EXPECT_NE(a, b);
    const QSet<Span> set{a, b, a};
    EXPECT_EQ(set.size(), 2);
    EXPECT_EQ(EndSpan::span(3, u'w'), EndSpan::span(3, u'w'));
    EXPECT_NE(EndSpan::span(3, u'w'), EndSpan::count(3));
    EXPECT_EQ(qHash(Repeat{Freq::weekly, 1, {1, 4}}), qHash(Repeat{Freq::weekly, 1, {1, 4}}));
    EXPECT_NE(Repeat({Freq::weekly, 1, {1, 4}}), Repeat({Freq::weekly, 1, {4, 1}}));
}

TEST(EventModel, FoldedKeysAndTables) {
    EXPECT_EQ(nameKey(u"Lunedì"_s), u"lunedi"_s);
    EXPECT_EQ(nameKey(u"LUNEDI"_s), u"lunedi"_s);
    EXPECT_EQ(nameKey(u"lune-dì"_s), u"lunedi"_s);
    EXPECT_EQ(nameKey(u"O'Brien"_s), u"obrien"_s);
    EXPECT_EQ(nameKey(u"Ivo Bassi"_s), u"ivobassi"_s);
    EXPECT_EQ(nameKey(u"Lune\u0300di 2"_s), u"lunedi2"_s);
    EXPECT_EQ(lettersAndDigits(u"a-b_c 1·2"_s), u"abc12"_s);

    ASSERT_EQ(colors().size(), 8);
    EXPECT_EQ(colors().first(), (Color{u"indigo"_s, u"indaco"_s, u"#6366f1"_s}));
    EXPECT_EQ(kindsByBlock(BlockDraft::Kind::task),
              (QList<SpanKind>{SpanKind::day, SpanKind::time, SpanKind::range, SpanKind::dur}));
    EXPECT_TRUE(kindsByBlock(BlockDraft::Kind::slot).contains(SpanKind::area));
    EXPECT_FALSE(kindsByBlock(BlockDraft::Kind::event).contains(SpanKind::area));
    EXPECT_TRUE(kindsByBlock(BlockDraft::Kind::event).contains(SpanKind::allday));
    EXPECT_TRUE(italianWords().match(u"pranzo CON Dora"_s).hasMatch());
    EXPECT_TRUE(italianWords().match(u"settimanale"_s).hasMatch());
    EXPECT_FALSE(italianWords().match(u"consider il"_s).hasMatch());
    EXPECT_EQ(allCases<RepeatKind>().size(), 5u);
    EXPECT_EQ(rawValue(SpanKind::allday), "allday"_L1);

    Facts facts;
    EXPECT_FALSE(facts.hasSpan(SpanKind::day));
    facts.spans.append(Span{});
    EXPECT_TRUE(facts.hasSpan(SpanKind::day));
}

}  // namespace
}  // namespace velmora
