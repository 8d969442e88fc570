#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "capture/quick_key_choice.h"
#include "capture_test_support.h"
#include "foundation/user_defaults.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;
using Slot = QuickKeyChoice::Slot;

class QuickKeyChoiceTest : public ::testing::Test {
protected:
    QTemporaryDir dir_;
    UserDefaults defaults_{dir_.filePath(u"defaults.json"_s)};
};

TEST_F(QuickKeyChoiceTest, FreshInstallationReadsTheDefaults) {
    const std::vector<std::pair<Slot, QString>> cases{
        {Slot::quick, u"⌃Space"_s},
        {Slot::messageHere, u"⌘J"_s},
        {Slot::messageAnywhere, u"⌥⌘J"_s},
        {Slot::calendarAnywhere, u"⌥⌘C"_s},
    };
    for (const auto& [slot, shown] : cases) {
        EXPECT_EQ(QuickKeyChoice::symbolText(QuickKeyChoice::stored(slot, defaults_)), shown);
        EXPECT_EQ(QuickKeyChoice::stored(slot, defaults_), QuickKeyChoice::defaultChoice(slot));
    }
    EXPECT_EQ(QuickKeyChoice::quickCapture(defaults_), QuickKeyChoice{});
    EXPECT_EQ(QuickKeyChoice::symbolText({5, 0x1000 | 0x0800 | 0x0200, u"G"_s}), u"⌃⌥⇧G"_s);
}

TEST_F(QuickKeyChoiceTest, StoredDataAndWhatDoesNotDecode) {
    const QString key = u"calendar.key.anywhere"_s;
    struct Case {
        const char* name;
        QVariant stored;
        QuickKeyChoice expected;
    };
    const std::vector<Case> cases{
        {"a choice", QByteArray(R"({"keyCode":2,"modifiers":2304,"key":"D"})"), {2, 2304, u"D"_s}},
        {"garbage", QByteArray("{"), QuickKeyChoice::defaultChoice(Slot::calendarAnywhere)},
        {"missing key", QByteArray(R"({"keyCode":2,"modifiers":2304})"), QuickKeyChoice::defaultChoice(Slot::calendarAnywhere)},
        {"negative code", QByteArray(R"({"keyCode":-1,"modifiers":256,"key":"X"})"),
         QuickKeyChoice::defaultChoice(Slot::calendarAnywhere)},
        {"beyond 32 bits", QByteArray(R"({"keyCode":4294967296,"modifiers":256,"key":"X"})"),
         QuickKeyChoice::defaultChoice(Slot::calendarAnywhere)},
        {"text instead of data", u"{\"keyCode\":2,\"modifiers\":2304,\"key\":\"D\"}"_s,
         QuickKeyChoice::defaultChoice(Slot::calendarAnywhere)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defaults_.setValue(key, c.stored);
        EXPECT_EQ(QuickKeyChoice::stored(Slot::calendarAnywhere, defaults_), c.expected);
    }
}

TEST_F(QuickKeyChoiceTest, SavingTheDefaultRemovesTheEntry) {
    const QString key = u"calendar.key.anywhere"_s;
    const QuickKeyChoice optionCommandK{40, 2304, u"K"_s};
    QuickKeyChoice::save(Slot::calendarAnywhere, optionCommandK, defaults_);
    EXPECT_TRUE(defaults_.storedValue(key).isValid());
    EXPECT_EQ(QuickKeyChoice::stored(Slot::calendarAnywhere, defaults_), optionCommandK);

    QuickKeyChoice::save(Slot::calendarAnywhere, {8, 2304, u"C"_s}, defaults_);
    EXPECT_FALSE(defaults_.storedValue(key).isValid());

    QuickKeyChoice::saveQuickCapture({49, 256, u"Space"_s}, defaults_);
    EXPECT_TRUE(defaults_.storedValue(u"focus.quickKey.choice"_s).isValid());
    QuickKeyChoice::saveQuickCapture(QuickKeyChoice{}, defaults_);
    EXPECT_FALSE(defaults_.storedValue(u"focus.quickKey.choice"_s).isValid());
}

TEST_F(QuickKeyChoiceTest, Clashes) {
    struct Case {
        const char* name;
        std::uint32_t keyCode;
        std::uint32_t modifiers;
        Slot slot;
        std::optional<QString> clash;
    };
    const std::vector<Case> cases{
        {"another slot's default", 38, 256, Slot::messageAnywhere, u"Message someone, in Velmora"_s},
        {"its own current key", 38, 256, Slot::messageHere, std::nullopt},
        {"the calendar key may take the Go menu's calendar", 8, 2304, Slot::calendarAnywhere, std::nullopt},
        {"while the calendar key holds it", 8, 2304, Slot::messageAnywhere, u"Open the calendar, from any app"_s},
        {"Go menu", 34, 2304, Slot::quick, u"the Go menu (Inbox)"_s},
        {"command table for messageHere", 8, 256, Slot::messageHere, u"Copy"_s},
        {"command table only for messageHere", 8, 256, Slot::messageAnywhere, std::nullopt},
        {"Spotlight", 49, 256, Slot::quick, u"Spotlight"_s},
        {"Finder search", 49, 2304, Slot::quick, u"the Finder search"_s},
        {"quit", 12, 256, Slot::quick, u"macOS"_s},
        {"tab", 48, 256, Slot::messageAnywhere, u"macOS"_s},
        {"U", 32, 2304, Slot::quick, u"Velmora, it already does this"_s},
        {"K", 40, 2304, Slot::calendarAnywhere, u"Velmora's search"_s},
        {"coach's key", 49, 4096, Slot::messageHere, u"the coach's key"_s},
        {"free", 5, 2304 | 512, Slot::quick, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QuickKeyChoice::clashDescription(c.keyCode, c.modifiers, c.slot, defaults_), c.clash);
    }

    QuickKeyChoice::save(Slot::calendarAnywhere, {40, 2304, u"K"_s}, defaults_);
    EXPECT_EQ(QuickKeyChoice::clashDescription(8, 2304, Slot::messageAnywhere, defaults_), u"the Go menu (Calendar)"_s);
    defaults_.setValue(u"calendar.key.anywhere"_s, QByteArray("not json"));
    EXPECT_EQ(QuickKeyChoice::clashDescription(8, 2304, Slot::messageAnywhere, defaults_),
              u"Open the calendar, from any app"_s);
}

TEST_F(QuickKeyChoiceTest, TablesAndModifierFlags) {
    EXPECT_EQ(QuickKeyChoice::goMenuKeys().size(), 12);
    EXPECT_EQ(QuickKeyChoice::commandKeys().size(), 14);
    EXPECT_EQ(QuickKeyChoice::functionKeyNames().size(), 19);
    EXPECT_EQ(QuickKeyChoice::namedKeys().size(), 8);
    EXPECT_EQ(QuickKeyChoice::functionKeyNames().value(96), u"F5"_s);
    EXPECT_EQ(QuickKeyChoice::namedKeys().value(36), u"↩"_s);

    EXPECT_EQ(QuickKeyChoice::carbonModifiers(Qt::ControlModifier), 4096);
    EXPECT_EQ(QuickKeyChoice::carbonModifiers(Qt::ControlModifier | Qt::AltModifier), 6144);
    EXPECT_EQ(QuickKeyChoice::carbonModifiers(Qt::ShiftModifier | Qt::AltModifier), 2560);
    EXPECT_EQ(QuickKeyChoice::carbonModifiers(Qt::ControlModifier | Qt::MetaModifier), 4096 | 256);
    EXPECT_EQ(QuickKeyChoice::carbonModifiers(Qt::KeypadModifier), 0);
}

}  // namespace
}  // namespace velmora
