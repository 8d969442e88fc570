#include "foundation/user_defaults.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>

using namespace velmora;

namespace {

class UserDefaultsTest : public ::testing::Test {
protected:
    QString path() const { return dir_.filePath(QStringLiteral("defaults.json")); }
    QTemporaryDir dir_;
};

TEST_F(UserDefaultsTest, ValuesReadBackWithTheirTypeAfterReopening) {
    const QDateTime when(QDate(2025, 3, 1), QTime(9, 30, 0, 250), Qt::UTC);
    struct Case {
        const char* key;
        QVariant stored;
        QVariant expected;  // what reads answer, in the store's own representation
    };
    const QVariantMap nested{{QStringLiteral("on"), true},
                             {QStringLiteral("list"), QVariantList{1, QStringLiteral("x"), 2.5}},
                             {QStringLiteral("inner"), QVariantMap{{QStringLiteral("when"), when}}}};
    const Case cases[] = {
        {"bool", true, true},
        {"false", false, false},
        {"int", 42, qint64(42)},
        {"big", qint64(9007199254740993), qint64(9007199254740993)},
        {"whole double", 60.0, 60.0},
        {"double", 2.5, 2.5},
        {"negative zero free", -3.0, -3.0},
        {"text", QStringLiteral("paper"), QStringLiteral("paper")},
        {"text like a tag", QStringLiteral("$data"), QStringLiteral("$data")},
        {"empty text", QString(), QStringLiteral("")},
        {"data", QByteArray("\x00\x01{json}", 8), QByteArray("\x00\x01{json}", 8)},
        {"date", when, when},
        {"local date", when.toOffsetFromUtc(7200), when},
        {"string list", QStringList{QStringLiteral("a"), QStringLiteral("b")},
         QVariantList{QStringLiteral("a"), QStringLiteral("b")}},
        {"empty list", QVariantList{}, QVariantList{}},
        {"dictionary", nested, nested},
        {"dictionary like a tag", QVariantMap{{QStringLiteral("$data"), QStringLiteral("AAAA")}},
         QVariantMap{{QStringLiteral("$data"), QStringLiteral("AAAA")}}},
        {"empty dictionary", QVariantMap{}, QVariantMap{}},
    };
    {
        UserDefaults defaults(path());
        for (const auto& c : cases) {
            defaults.setValue(QString::fromLatin1(c.key), c.stored);
        }
    }
    UserDefaults reopened(path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const auto value = reopened.value(QString::fromLatin1(c.key));
        EXPECT_EQ(value.typeId(), c.expected.typeId()) << value.typeName();
        EXPECT_EQ(value, c.expected);
    }
    // Nested values keep their types as well.
    const auto inner = reopened.dictionary(QStringLiteral("dictionary"))->value(QStringLiteral("inner")).toMap();
    EXPECT_EQ(inner.value(QStringLiteral("when")).typeId(), QMetaType::QDateTime);
}

TEST_F(UserDefaultsTest, NonFiniteDoublesSurviveTheFile) {
    {
        UserDefaults defaults(path());
        defaults.setValue(QStringLiteral("nan"), std::nan(""));
        defaults.setValue(QStringLiteral("inf"), -INFINITY);
    }
    UserDefaults reopened(path());
    EXPECT_TRUE(std::isnan(reopened.doubleValue(QStringLiteral("nan"))));
    EXPECT_EQ(reopened.doubleValue(QStringLiteral("inf")), -INFINITY);
}

TEST_F(UserDefaultsTest, RegisteredDefaultsAnswerOnlyWhereNothingIsStoredAndAreNeverWritten) {
    {
        UserDefaults defaults(path());
        defaults.setValue(QStringLiteral("callFlyby.skin"), QStringLiteral("glass"));
        defaults.registerDefaults({{QStringLiteral("callFlyby.enabled"), true},
                                   {QStringLiteral("callFlyby.leadSeconds"), 60.0},
                                   {QStringLiteral("callFlyby.skin"), QStringLiteral("paper")}});
        EXPECT_EQ(defaults.value(QStringLiteral("callFlyby.skin")), QStringLiteral("glass"));
        EXPECT_EQ(defaults.valueAs<bool>(QStringLiteral("callFlyby.enabled")), true);
        EXPECT_EQ(defaults.valueAs<double>(QStringLiteral("callFlyby.leadSeconds")), 60.0);
        EXPECT_FALSE(defaults.storedValue(QStringLiteral("callFlyby.enabled")).isValid());

        defaults.remove(QStringLiteral("callFlyby.skin"));
        EXPECT_EQ(defaults.value(QStringLiteral("callFlyby.skin")), QStringLiteral("paper"));
        defaults.setValue(QStringLiteral("callFlyby.enabled"), false);  // a stored false beats a registered true
        EXPECT_EQ(defaults.valueAs<bool>(QStringLiteral("callFlyby.enabled")), false);
    }
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto stored = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(stored.keys(), QStringList{QStringLiteral("callFlyby.enabled")});

    UserDefaults nextLaunch(path());
    EXPECT_FALSE(nextLaunch.value(QStringLiteral("callFlyby.leadSeconds")).isValid());
}

TEST_F(UserDefaultsTest, ChangeSignalFiresOnlyWhenTheAnsweredValueChanges) {
    UserDefaults defaults(path());
    const auto key = QStringLiteral("menuBar.showTitle");
    QStringList emitted;
    QObject::connect(&defaults, &UserDefaults::valueChanged, [&](const QString& k) { emitted.append(k); });
    int observed = 0;
    QObject context;
    defaults.observe(key, &context, [&] { ++observed; });

    struct Step {
        const char* name;
        std::function<void()> action;
        bool emits;
    };
    const Step steps[] = {
        {"register", [&] { defaults.registerDefaults({{key, true}}); }, true},
        {"register same", [&] { defaults.registerDefaults({{key, true}}); }, false},
        {"store the registered value", [&] { defaults.setValue(key, true); }, false},
        {"store another", [&] { defaults.setValue(key, false); }, true},
        {"store it again", [&] { defaults.setValue(key, false); }, false},
        {"register under a stored value", [&] { defaults.registerDefaults({{key, QStringLiteral("x")}}); }, false},
        {"remove, falls back to the registered value", [&] { defaults.remove(key); }, true},
        {"remove what is not stored", [&] { defaults.remove(key); }, false},
        {"same number, other kind", [&] { defaults.setValue(key, 1); }, true},
        {"storing nothing removes", [&] { defaults.setValue(key, QVariant()); }, true},
        {"other key", [&] { defaults.setValue(QStringLiteral("other"), 1); }, false},
    };
    int expected = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        emitted.clear();
        step.action();
        expected += step.emits ? 1 : 0;
        EXPECT_EQ(observed, expected);
    }
    EXPECT_EQ(emitted, QStringList{QStringLiteral("other")});  // the last step emitted for "other" only
}

TEST_F(UserDefaultsTest, LenientAndStrictReads) {
    UserDefaults defaults(path());
    defaults.setValue(QStringLiteral("true"), true);
    defaults.setValue(QStringLiteral("seven"), 7);
    defaults.setValue(QStringLiteral("half"), 2.5);
    defaults.setValue(QStringLiteral("yes"), QStringLiteral("YES"));
    defaults.setValue(QStringLiteral("numeric"), QStringLiteral("12"));
    defaults.setValue(QStringLiteral("words"), QStringLiteral("hello"));
    defaults.setValue(QStringLiteral("mixed"), QVariantList{QStringLiteral("a"), 1});

    struct Case {
        const char* key;
        bool boolean;
        qint64 integer;
        double number;
        std::optional<QString> string;
        std::optional<bool> strictBool;
        std::optional<qint64> strictInteger;
    };
    const Case cases[] = {
        {"true", true, 1, 1.0, std::nullopt, true, std::nullopt},
        {"seven", true, 7, 7.0, QStringLiteral("7"), std::nullopt, 7},
        {"half", true, 2, 2.5, QStringLiteral("2.5"), std::nullopt, std::nullopt},
        {"yes", true, 0, 0.0, QStringLiteral("YES"), std::nullopt, std::nullopt},
        {"numeric", false, 12, 12.0, QStringLiteral("12"), std::nullopt, std::nullopt},
        {"words", false, 0, 0.0, QStringLiteral("hello"), std::nullopt, std::nullopt},
        {"mixed", false, 0, 0.0, std::nullopt, std::nullopt, std::nullopt},
        {"absent", false, 0, 0.0, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const auto key = QString::fromLatin1(c.key);
        EXPECT_EQ(defaults.boolean(key), c.boolean);
        EXPECT_EQ(defaults.integer(key), c.integer);
        EXPECT_EQ(defaults.doubleValue(key), c.number);
        EXPECT_EQ(defaults.string(key), c.string);
        EXPECT_EQ(defaults.valueAs<bool>(key), c.strictBool);
        EXPECT_EQ(defaults.valueAs<qint64>(key), c.strictInteger);
    }
    EXPECT_FALSE(defaults.stringArray(QStringLiteral("mixed")).has_value());
    EXPECT_EQ(defaults.array(QStringLiteral("mixed"))->size(), 2);
    EXPECT_FALSE(defaults.data(QStringLiteral("words")).has_value());
    EXPECT_FALSE(defaults.date(QStringLiteral("words")).has_value());
    EXPECT_FALSE(defaults.dictionary(QStringLiteral("mixed")).has_value());
}

TEST_F(UserDefaultsTest, RejectsTypesItCannotKeep) {
    UserDefaults defaults(path());
    EXPECT_THROW(defaults.setValue(QStringLiteral("uuid"), QUuid::createUuid()), std::invalid_argument);
    EXPECT_THROW(defaults.setValue(QStringLiteral("list"), QVariantList{QVariant::fromValue(QUuid())}),
                 std::invalid_argument);
    EXPECT_FALSE(defaults.value(QStringLiteral("uuid")).isValid());
}

TEST_F(UserDefaultsTest, UnreadableOrUnwritableFileKeepsWorkingInMemory) {
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{ not json");
    }
    UserDefaults corrupt(path());
    EXPECT_FALSE(corrupt.value(QStringLiteral("anything")).isValid());
    corrupt.setValue(QStringLiteral("k"), 1);
    EXPECT_EQ(UserDefaults(path()).integer(QStringLiteral("k")), 1);  // the next write replaced the bad file

    // The parent "folder" is a file: saving fails, the value still answers for this run.
    UserDefaults unwritable(path() + QStringLiteral("/defaults.json"));
    unwritable.setValue(QStringLiteral("k"), 2);
    EXPECT_EQ(unwritable.integer(QStringLiteral("k")), 2);
}

TEST_F(UserDefaultsTest, StandardCanBeReplacedForTests) {
    UserDefaults mine(path());
    UserDefaults::setStandard(&mine);
    EXPECT_EQ(&UserDefaults::standard(), &mine);
    UserDefaults::setStandard(nullptr);
    EXPECT_NE(&UserDefaults::standard(), &mine);
}

}  // namespace
