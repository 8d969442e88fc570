#include <gtest/gtest.h>

#include "event_sentence_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;
using namespace QuickSentence;
using Kind = BlockDraft::Kind;

class EventCompletion : public test::RomeCalendar {
protected:
    Contact bruno = test::contact(3, u"bruno"_s, u"Bruno Neri"_s);
    Contact zoe = Contact{test::id(4), u"zoe"_s, u"Zoe Marr"_s, u"Zoe@ext.io"_s, true, std::nullopt};
    QList<Contact> contacts{test::ivo(), test::nora(), bruno};
    QList<Contact> outside{zoe};

    std::optional<Pending> complete(const QString& text, Kind kind = Kind::event) {
        const Context context = test::eventContext(contacts);
        return pending(text, kind, read(findSpans(text, kind, context), Base{test::wednesday(), 600, 660}, context),
                       contacts, outside);
    }
    static QStringList handles(const Pending& p) {
        QStringList list;
        for (const Contact& c : p.candidates) list.append(c.handle);
        return list;
    }
};

TEST_F(EventCompletion, FindsTheFragmentBeingTyped) {
    struct Case {
        QString text;
        std::optional<qint64> s;  // none: no completion
        bool at = false;
        bool mail = false;
        QString prefix = {};
        QStringList candidates = {};
    };
    const std::vector<Case> cases{
        {u"lunch with i"_s, 11, false, false, u"i"_s, {u"ivo"_s}},
        {u"lunch with"_s, {}},
        {u"lunch @"_s, 6, true, false, QString(), {u"ivo"_s, u"nora"_s, u"bruno"_s}},
        {u"lunch @Zo"_s, 6, true, false, u"zo"_s, {u"zoe"_s}},
        {u"lunch @z"_s, {}},    // outside people need two letters
        {u"lunch @ivo"_s, {}},  // the handle already reads as Ivo, who is then invited
        {u"lunch with ivo"_s, {}},
        {u"lunch with br"_s, 11, false, false, u"br"_s, {u"bruno"_s}},
        {u"lunch with bruno@"_s, 11, false, true, u"bruno@"_s, {u"bruno"_s}},
        {u"lunch with zoe@e"_s, 11, false, true, u"zoe@e"_s, {u"zoe"_s}},
        {u"lunch ivo@example.com"_s, {}},  // one candidate, typed in full
        {u"standup and no"_s, {}},
        {u"standup with ivo and no"_s, 21, false, false, u"no"_s, {u"nora"_s}},
        {u"standup with ivo and i"_s, {}},  // Ivo is already invited
        {u"lunch with ivo ivo@"_s, {}},
        {u"meet ivo"_s, {}},
        {u"meet nor"_s, 5, false, false, u"nor"_s, {u"nora"_s}},
        {u"meet Brù"_s, 5, false, false, u"bru"_s, {u"bruno"_s}},
        {u"meet iv"_s, {}},
        {u"meet zoe"_s, {}},  // bare words never name outside people
        {QString(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto p = complete(c.text);
        ASSERT_EQ(p.has_value(), c.s.has_value());
        if (!p) continue;
        EXPECT_EQ(p->s, *c.s);
        EXPECT_EQ(p->at, c.at);
        EXPECT_EQ(p->mail, c.mail);
        EXPECT_EQ(p->prefix, c.prefix);
        EXPECT_EQ(handles(*p), c.candidates);
    }
    // After "@" an exact handle is still offered (here the reading has no guests yet).
    const auto exact = pending(u"lunch @ivo"_s, Kind::event, Facts{}, contacts, outside);
    ASSERT_TRUE(exact);
    EXPECT_EQ(handles(*exact), QStringList{u"ivo"_s});
    EXPECT_FALSE(pending(u"lunch with ivo"_s, Kind::event, Facts{}, contacts, outside));
    EXPECT_FALSE(complete(u"lunch with i"_s, Kind::task));
    EXPECT_TRUE(complete(u"lunch with i"_s, Kind::slot));
}

TEST_F(EventCompletion, AcceptingWritesThePerson) {
    EXPECT_EQ(accept(u"lunch with iv"_s, 11, false, false, test::ivo()), u"lunch with Ivo "_s);
    EXPECT_EQ(accept(u"lunch @iv"_s, 6, true, false, test::ivo()), u"lunch @ivo "_s);
    EXPECT_EQ(accept(u"lunch with br"_s, 11, false, false, bruno), u"lunch with Bruno Neri "_s);
    const Contact nora = test::nora();
    EXPECT_EQ(accept(u"sync nor"_s, 5, false, false,
                     Contact{nora.id, u"nr"_s, u"Nora"_s, nora.email, false, u"Nora Rossi"_s}),
              u"sync Nora Rossi "_s);
    EXPECT_EQ(accept(u"lunch @zo"_s, 6, true, false, zoe), u"lunch zoe@ext.io "_s);
    EXPECT_EQ(accept(u"lunch with IVO@ex"_s, 11, false, true, test::ivo()), u"lunch with ivo@example.com "_s);
    EXPECT_EQ(accept(u"x"_s, 1, true, false, Contact{test::id(9), QString(), u"No Handle"_s, u"NH@x.io"_s, false, {}}),
              u"xnh@x.io "_s);
}

TEST_F(EventCompletion, HandleKeys) {
    EXPECT_EQ(handleKey(u"Ivo.B"_s, u"Ivo Bassi"_s, u"ivo@x.io"_s), u"ivob"_s);
    EXPECT_EQ(handleKey(std::nullopt, u"  Ivo Bassi"_s, u"x@x.io"_s), u"ivo"_s);
    EXPECT_EQ(handleKey(std::nullopt, std::nullopt, u"nora.r@x.io"_s), u"norar"_s);
    EXPECT_EQ(handleKey(std::nullopt, u" "_s, u"Nöra"_s), u"nora"_s);
    EXPECT_EQ(handleKey(std::nullopt, std::nullopt, QString()), QString());
}

TEST(EventBlockKind, SlotsEventsOrNoOpinion) {
    const Context context = test::eventContext({test::ivo(), test::nora()});
    struct Case {
        QString text;
        std::optional<BlockDraft::Kind> kind;
    };
    const std::vector<Case> cases{
        {u"team slot every monday"_s, Kind::slot},
        {u"slot call with ivo"_s, Kind::slot},
        {u"Slots"_s, {}},
        {u"evento annuale"_s, Kind::event},
        {u"EVENT"_s, Kind::event},
        {u"events"_s, Kind::event},
        {u"eventful"_s, {}},
        {u"weekly meeting"_s, Kind::event},
        {u"riunione"_s, Kind::event},
        {u"videochiamata"_s, Kind::event},
        {u"meetings"_s, {}},
        {u"lunch with ivo"_s, Kind::event},
        {u"lunch with bob@x.io"_s, Kind::event},
        {u"lunch @ivo"_s, {}},
        {u"lunch ivo"_s, {}},
        {u"focus time on zoom"_s, Kind::event},
        {u"read https://example.com/doc"_s, Kind::event},
        {u"write report tomorrow 10-12"_s, {}},
        {QString(), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(blockKind(c.text, context), c.kind) << c.text.toStdString();
}

}  // namespace
}  // namespace velmora
