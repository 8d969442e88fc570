#include <gtest/gtest.h>

#include "models/ai_face.h"
#include "models/calendar_identity.h"
#include "models/coach_texts.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

using FaceRun = AiFaceStateRule::Run;

TEST(AiFaceStateRule, MoodFromRecentRuns) {
    const QDateTime now(QDate(2025, 3, 7), QTime(12, 0), Qt::UTC);
    const auto ago = [&](int seconds) { return now.addSecs(-seconds); };
    const QUuid m = QUuid::createUuid();
    struct Case {
        const char* name;
        QList<FaceRun> runs;
        AiFaceState mood;
    };
    const std::vector<Case> cases{
        {"no runs", {}, AiFaceState::free},
        {"any queued run works", {{m, u"queued"_s, ago(60), {}, {}}, {m, u"failed"_s, ago(600), ago(500), {}}}, AiFaceState::working},
        {"failed 23:59 ago", {{m, u"failed"_s, ago(90000), ago(86340), {}}}, AiFaceState::stuck},
        {"failed 24 h ago", {{m, u"failed"_s, ago(90000), ago(86400), {}}}, AiFaceState::free},
        {"failed without an end", {{m, u"failed"_s, ago(3 * 3600), {}, {}}}, AiFaceState::stuck},
        {"follow-up waits", {{m, u"done"_s, ago(3 * 86400), ago(3 * 86400), u"todo"_s}}, AiFaceState::waiting},
        {"follow-up done, recent", {{m, u"done"_s, ago(3600), ago(3600), u"done"_s}}, AiFaceState::done},
        {"finished 1:59 ago", {{m, u"done"_s, ago(7200), ago(7140), {}}}, AiFaceState::done},
        {"finished 2 h ago", {{m, u"done"_s, ago(7300), ago(7200), {}}}, AiFaceState::free},
        {"unknown status reads as finished", {{m, u"cancelled"_s, ago(100), ago(60), {}}}, AiFaceState::done},
        {"ties go to the first", {{m, u"failed"_s, ago(100), ago(50), {}}, {m, u"done"_s, ago(100), ago(50), {}}}, AiFaceState::stuck},
        {"an end in the future is recent", {{m, u"done"_s, ago(10), now.addSecs(60), {}}}, AiFaceState::done},
    };
    for (const Case& c : cases) EXPECT_EQ(AiFaceStateRule::state(c.runs, now), c.mood) << c.name;
}

TEST(AiAvatarPreset, KeysNamesAndAddresses) {
    EXPECT_EQ(AiAvatarPreset::all().size(), 38);
    EXPECT_EQ(AiAvatarPreset::all()[14].label, u"Chef\u2019s hat"_s);
    EXPECT_EQ(AiAvatarPreset::presetForKey(u"orbit"_s)->key, u"wizard"_s);
    EXPECT_EQ(AiAvatarPreset::presetForKey(u"Crown"_s), std::nullopt);
    EXPECT_EQ(AiAvatarPreset::presetForKey(u""_s), std::nullopt);
    EXPECT_EQ(AiAvatarPreset::presetForKey(std::nullopt), std::nullopt);
    QStringList team;
    for (const auto& p : AiAvatarPreset::presetsInGroup(AiAvatarGroup::team)) team << p.key;
    EXPECT_EQ(team, (QStringList{u"crown"_s, u"flower"_s, u"party"_s, u"flag"_s, u"sprout"_s, u"straw"_s}));
    for (auto group : {AiAvatarGroup::people, AiAvatarGroup::thinking, AiAvatarGroup::checking, AiAvatarGroup::building})
        EXPECT_EQ(AiAvatarPreset::presetsInGroup(group).size(), 8);

    EXPECT_EQ(AiAvatarPreset::defaultPresetForName(u""_s).key, u"phones"_s);
    EXPECT_EQ(AiAvatarPreset::defaultPresetForName(u"   "_s).key, u"phones"_s);
    EXPECT_EQ(AiAvatarPreset::defaultPresetForName(u"Research"_s), AiAvatarPreset::defaultPresetForName(u"  research   desk "_s));
    EXPECT_EQ(AiAvatarPreset::nameHash(u"a"_s), 97u);
    EXPECT_EQ(AiAvatarPreset::nameHash(u"ab"_s), 97u * 31 + 98);
    // A hash that wraps to the smallest 32-bit value gives its magnitude, not a failure.
    EXPECT_GE(AiAvatarPreset::nameHash(u"polygenelubricants"_s), 0u);

    EXPECT_EQ(AiAvatarPreset::presetForKey(u"hardhat"_s)->assetName(AiFaceState::stuck), u"ai-face-hardhat-stuck"_s);
    EXPECT_EQ(AiAvatarPreset::presetForKey(u"crown"_s)->webFaceAddress(u"https://web.example"_s),
              u"https://web.example/ai-faces/crown-free.png"_s);

    struct Case {
        std::optional<QString> address;
        std::optional<QString> key;
    };
    const std::vector<Case> cases{
        {u"https://w.example/ai-faces/crown-free.png"_s, u"crown"_s},
        {u"https://w.example/ai-faces/crown-done.svg?x=1"_s, u"crown"_s},
        {u"https://w.example/ai-faces/crown-free.PNG"_s, std::nullopt},
        {u"https://w.example/ai-faces/crown-sleepy.png"_s, std::nullopt},
        {u"https://w.example/ai-faces/crown.png"_s, std::nullopt},
        {u"https://w.example/avatars/crown-free.png"_s, std::nullopt},
        {u"data:https://w.example/ai-faces/crown-free.png"_s, std::nullopt},
        {u"https://w.example/ai-faces/orbit-free.png"_s, u"wizard"_s},
        {u"https://w.example/ai-faces/pirate-free.png"_s, std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto preset = AiAvatarPreset::presetFromImageUrl(c.address);
        EXPECT_EQ(preset ? std::optional<QString>(preset->key) : std::nullopt, c.key) << c.address.value_or(u"-"_s).toStdString();
    }
}

TEST(CalendarIdentity, ColoursFacesAndShapes) {
    using namespace CalendarIdentity;
    EXPECT_EQ(rgb(u" #2F5BEA\n"_s), (Rgb{47, 91, 234}));
    EXPECT_EQ(rgb(u"2f5bea"_s), (Rgb{47, 91, 234}));
    for (const QString& bad : {u"#2F5BE"_s, u"#2F5BEA0"_s, u"##2F5BEA"_s, u"#2F5BEX"_s}) EXPECT_EQ(rgb(bad), std::nullopt) << bad.toStdString();
    EXPECT_EQ(rgb(u"+FF880"_s), (Rgb{15, 248, 128}));
    EXPECT_EQ(rgb(u"-00000"_s), (Rgb{0, 0, 0}));

    EXPECT_EQ(accentHex(u"nope"_s, u"#112233"_s), u"#112233"_s);
    EXPECT_EQ(accentHex(std::nullopt, std::nullopt), u"#2F5BEA"_s);
    EXPECT_EQ(accentHex(u" #112233"_s, u"#445566"_s), u" #112233"_s);  // given back as passed

    EXPECT_EQ(mix(u"#FF0000"_s, u"#000000"_s, 0.75), u"#BF0000"_s);
    EXPECT_EQ(mix(u"#010101"_s, u"#000000"_s, 0.5), u"#010101"_s);
    EXPECT_EQ(mix(u"nope"_s, u"#000000"_s, 0.5), std::nullopt);

    EXPECT_EQ(initial(u"  --x-ray"_s), u"X"_s);
    EXPECT_EQ(initial(u"---"_s), u"?"_s);
    EXPECT_EQ(initial(u"ßeta"_s), u"SS"_s);  // full Unicode upper-casing
    const Faces f = faces({u"alpha"_s, u"  "_s, u"beta"_s, u"9lives"_s, u"zulu"_s});
    EXPECT_EQ(f.initials, (QStringList{u"A"_s, u"B"_s, u"9"_s}));
    EXPECT_EQ(f.overflow, 1);
    EXPECT_EQ(faces({}), (Faces{}));

    const auto bars = cornerBars(QRectF(0, 0, 10, 40));
    EXPECT_EQ(bars[0], QRectF(0, 0, 5, 2));
    EXPECT_EQ(bars[1], QRectF(0, 0, 2, 12));
    EXPECT_EQ(bars[7], QRectF(8, 28, 2, 12));
    EXPECT_TRUE(hatchLines(QRectF(0, 0, 0, 10)).isEmpty());
    const auto lines = hatchLines(QRectF(0, 0, 20, 10));
    EXPECT_EQ(lines.first(), QLineF(0, 0, 0, 0));
    EXPECT_EQ(lines.size(), 3);  // 0, 11.3, 22.6 ≤ 30
}

TEST(CoachTexts, MinutesAsClockTimes) {
    struct Case {
        qint64 n;
        QString text;
    };
    for (const Case& c : std::vector<Case>{{540, u"9:00"_s}, {75, u"1:15"_s}, {0, u"0:00"_s}, {60, u"1:00"_s}, {605, u"10:05"_s}, {1439, u"23:59"_s}})
        EXPECT_EQ(formatMinutesSeconds(c.n), c.text);
}

}  // namespace
}  // namespace velmora
