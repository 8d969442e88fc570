#include <gtest/gtest.h>

#include "event_sentence_test_support.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;
using namespace QuickSentence;
using test::contact;
using test::describe;

QList<Contact> roster(std::optional<QString> doraFullName = u"Dora Lina Bassi"_s) {
    return {contact(10, u"dora"_s, u"Dora"_s, std::move(doraFullName)),
            contact(11, u"bruno"_s, u"Bruno Neri"_s),
            test::nora(),
            test::ivo(),
            contact(12, u"lia"_s, u"Lia"_s, u"Lia Conti"_s),
            contact(13, u"al"_s, u"Al"_s, u"Al Bo"_s),
            contact(14, u"zed"_s, u"Zoe"_s, u"Zoe Marr"_s, true)};
}

QStringList bare(const QString& text, const QList<Contact>& contacts, bool hasEventWord = false) {
    QList<Span> spans;
    bareNames(text, contacts, hasEventWord, spans);
    return describe(spans, text);
}

TEST(EventBareNames, RunsOfNames) {
    struct Case {
        QString text;
        QStringList spans;
    };
    const std::vector<Case> cases{
        {u"lunch Dora Lina Bassi"_s, {u"guest 'Dora Lina Bassi' p7 @dora bare"_s}},
        {u"sync Dora and Bruno friday 10"_s, {u"guest 'Dora and Bruno' p7 @dora,@bruno bare"_s}},
        {u"Dora Bruno"_s, {u"guest 'Dora' p7 @dora bare"_s, u"guest 'Bruno' p7 @bruno bare"_s}},
        {u"pranzo Nora, Ivo e Lia"_s, {u"guest 'Nora, Ivo e Lia' p7 @nora,@ivo,@lia bare"_s}},
        {u"Nora, Ivo & Lia"_s, {u"guest 'Nora, Ivo & Lia' p7 @nora,@ivo,@lia bare"_s}},
        {u"Nora ,, Ivo"_s, {u"guest 'Nora' p7 @nora bare"_s, u"guest 'Ivo' p7 @ivo bare"_s}},
        {u"Dora, e Bruno"_s, {u"guest 'Dora' p7 @dora bare"_s, u"guest 'Bruno' p7 @bruno bare"_s}},
        {u"NORA AND ivo"_s, {u"guest 'NORA AND ivo' p7 @nora,@ivo bare"_s}},
        // A name followed by a word that names nobody ends the run at the name.
        {u"Nora and Bob"_s, {u"guest 'Nora' p7 @nora bare"_s}},
        {u"Nora, tomorrow"_s, {u"guest 'Nora' p7 @nora bare"_s}},
        // Short words name nobody alone, but can be part of a full name.
        {u"Al and Bo"_s, {}},
        {u"Al Bo"_s, {u"guest 'Al Bo' p7 @al bare"_s}},
        // Pieces of addresses, handles, areas, colours and dotted names are no words.
        {u"ivo.bassi @nora #dora !lia dora@example.com"_s, {}},
        // A contact without a full name: by handle or by the first word of its name.
        {u"Bruno"_s, {u"guest 'Bruno' p7 @bruno bare"_s}},
        {u"Neri"_s, {}},
        // The same contact twice in one run stays twice; the span choice drops the repeat.
        {u"Nora and nora"_s, {u"guest 'Nora and nora' p7 @nora,@nora bare"_s}},
        {u"meet Zoe tomorrow"_s, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(bare(c.text, roster()), c.spans);
    }
}

TEST(EventBareNames, FullNamesBeforeSingleWords) {
    EXPECT_EQ(bare(u"Dora Bassi"_s, roster(u"Dora Bassi"_s)), QStringList{u"guest 'Dora Bassi' p7 @dora bare"_s});
    // No full name fits: the handle names Dora and the run ends at the plain space.
    EXPECT_EQ(bare(u"Dora Bassi"_s, roster()), QStringList{u"guest 'Dora' p7 @dora bare"_s});
}

TEST(EventBareNames, OutsideContactsOnlyInEventSentences) {
    EXPECT_EQ(bare(u"event Zoe tomorrow"_s, roster(), true), QStringList{u"guest 'Zoe' p7 @zed bare"_s});
    // Even then an outside contact's handle alone names nobody.
    EXPECT_EQ(bare(u"event zed tomorrow"_s, roster(), true), QStringList{});
    EXPECT_EQ(bare(u"event Zoe Marr"_s, roster(), true), QStringList{u"guest 'Zoe Marr' p7 @zed bare"_s});
    EXPECT_EQ(bare(u"Nora"_s, {}), QStringList{});
}

TEST(EventBareNames, ContactWindowsAndKeys) {
    EXPECT_EQ(nameWords(contact(1, u"x"_s, u"X"_s, u"  Dòra   O'Brien "_s)), (QStringList{u"dora"_s, u"obrien"_s}));
    EXPECT_TRUE(nameWords(contact(1, u"x"_s, u"X"_s)).isEmpty());
    EXPECT_TRUE(isBlank(u" \t\n"_s));
    EXPECT_FALSE(isBlank(u" , "_s));
}

}  // namespace
}  // namespace velmora
