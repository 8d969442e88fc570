#include <QPainter>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "foundation/hashing.h"
#include "stores/ai_face_store.h"
#include "ui/avatar_view.h"
#include "ui/member_picker.h"
#include "ui/mini_avatar.h"
#include "ui/palette.h"
#include "ui/testing/snapshot.h"

namespace velmora {
namespace {
using namespace Qt::StringLiterals;

const QString kWeb = u"https://web.example"_s;

Profile person(std::optional<QString> fullName, QString email = u"kay@example.com"_s) {
    Profile p;
    p.id = QUuid::fromString(u"{6f1c1c38-0c0c-4e4f-9a8e-1d2c3b4a5f61}"_s);
    p.email = email;
    p.fullName = fullName;
    return p;
}

Profile ai(std::optional<QString> fullName, std::optional<QString> avatarUrl) {
    Profile p = person(fullName);
    p.kind = MemberKind::ai;
    p.avatarUrl = avatarUrl;
    return p;
}

TEST(AvatarContent, DecidesShapeTintInitialsAndPicture) {
    AiFaceStore faces;
    struct Case {
        const char* name;
        std::optional<Profile> profile;
        bool isAi;
        std::optional<Color> tint;  // none: the person's hashed tint
        QString initials;
        std::optional<QString> picture;
        QString help;
    };
    const QString scoutFace = kWeb + u"/ai-faces/"_s + AiAvatarPreset::defaultPresetForName(u"Scout"_s).key + u"-free.png"_s;
    const std::vector<Case> cases{
        {"nobody", std::nullopt, false, ShellPalette::blue, u"?"_s, std::nullopt, QString()},
        {"a person", person(u"ada  king lovelace "_s), false, std::nullopt, u"AK"_s, std::nullopt, QString()},
        {"no name uses the address", person(u""_s), false, std::nullopt, u"K"_s, std::nullopt, QString()},
        {"AI without a picture", ai(u"Scout"_s, std::nullopt), true, ShellPalette::violet, u"S"_s, scoutFace, u"Scout, AI teammate"_s},
        {"AI with a picture", ai(u"Scout"_s, u"https://cdn.example/s.png"_s), true, ShellPalette::violet, u"S"_s,
         u"https://cdn.example/s.png"_s, u"Scout, AI teammate"_s},
        {"AI with an empty picture", ai(u"Scout"_s, u""_s), true, ShellPalette::violet, u"S"_s, u""_s, u"Scout, AI teammate"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AvatarContent content = AvatarContent::of(c.profile, faces, kWeb);
        EXPECT_EQ(content.isAi, c.isAi);
        if (c.tint) EXPECT_EQ(content.tint, *c.tint);
        else EXPECT_EQ(content.tint, AvatarView::tints()[size_t(AvatarView::tintIndex(c.profile->id))]);
        EXPECT_EQ(content.initials, c.initials);
        EXPECT_EQ(content.pictureAddress, c.picture);
        EXPECT_EQ(content.help, c.help);
    }
}

TEST(AvatarContent, TintIsAFixedHashOfTheIdBytes) {
    const QUuid id = QUuid::fromString(u"{6f1c1c38-0c0c-4e4f-9a8e-1d2c3b4a5f61}"_s);
    EXPECT_EQ(AvatarView::tintIndex(id), int(fnv1a64(id.toRfc4122()) % 6));
    // Stable across runs and spread over the six colours.
    QSet<int> seen;
    quint64 state = 42;
    for (int i = 0; i < 200; ++i) {
        QByteArray bytes;
        for (int b = 0; b < 16; ++b) bytes += char((state = state * 6364136223846793005ull + 1442695040888963407ull) >> 56);
        seen.insert(AvatarView::tintIndex(QUuid::fromRfc4122(bytes)));
    }
    EXPECT_EQ(seen.size(), 6);
}

TEST(AvatarContent, TheFaceFollowsTheStore) {
    AiFaceStore faces;
    const Profile scout = ai(u"Scout"_s, std::nullopt);
    QSignalSpy changed(&faces, &AiFaceStore::statesChanged);
    faces.setStates({{scout.id, AiFaceState::stuck}});
    faces.setStates({{scout.id, AiFaceState::stuck}});  // the same map tells nobody
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(AvatarContent::of(scout, faces, kWeb).faceState, AiFaceState::stuck);
    EXPECT_EQ(AvatarContent::of(person(u"A"_s), faces, kWeb).faceState, AiFaceState::free);
}

TEST(AvatarSource, FacesAreDrawnNeverFetchedAndOnlyWebAddressesLoad) {
    using K = AvatarSource::Kind;
    struct Case {
        std::optional<QString> address;
        K kind;
        QString preset;
    };
    const std::vector<Case> cases{
        {u"https://web.example/ai-faces/crown-free.png?v=2"_s, K::face, u"crown"_s},
        {u"https://web.example/ai-faces/orbit-done.svg#x"_s, K::face, u"wizard"_s},
        {u"https://web.example/ai-faces/crown-sleepy.png"_s, K::remote, QString()},
        {u"https://web.example/ai-faces/crown-free.jpg"_s, K::remote, QString()},
        {u"data:image/png;base64,AAAA"_s, K::placeholder, QString()},
        {u""_s, K::placeholder, QString()},
        {std::nullopt, K::placeholder, QString()},
        {u"not a url"_s, K::placeholder, QString()},
        // Addresses come from other users' rows: local files and resources are never read.
        {u"file:///etc/hostname"_s, K::placeholder, QString()},
        {u"qrc:/ai-faces/ai-face-crown-free.png"_s, K::placeholder, QString()},
        {u"http://cdn.example/a.png"_s, K::remote, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address.value_or(u"(none)"_s).toStdString());
        const AvatarSource source = AvatarSource::resolve(c.address);
        EXPECT_EQ(source.kind, c.kind);
        if (c.kind == K::face) EXPECT_EQ(source.preset->key, c.preset);
    }
}

TEST(AiFaceImage, EveryPresetHasItsArtworkInEveryMood) {
    int found = 0;
    for (const AiAvatarPreset& preset : AiAvatarPreset::all())
        for (AiFaceState state : {AiFaceState::free, AiFaceState::working, AiFaceState::waiting, AiFaceState::stuck, AiFaceState::done})
            found += AiFaceImage::artwork(preset, state).isNull() ? 0 : 1;
    EXPECT_EQ(found, 190);
    // A face the bundle lacks shows the placeholder and is asked for again next time.
    const AiAvatarPreset unknown{u"nosuch"_s, u"None"_s, AiAvatarGroup::team};
    EXPECT_TRUE(AiFaceImage::artwork(unknown, AiFaceState::free).isNull());
    bool placeholder = false;
    QImage image(20, 20, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    AiFaceImage::paint(p, QRectF(0, 0, 20, 20), unknown, AiFaceState::free, [&](QPainter&, const QRectF&) { placeholder = true; });
    EXPECT_TRUE(placeholder);
}

TEST(MiniAvatar, InitialsSplitAtSpacesOnly) {
    struct Case {
        QString name, initials;
    };
    for (const Case& c : std::vector<Case>{{u"ana maria lopez"_s, u"AM"_s},
                                          {u"Helper"_s, u"H"_s},
                                          {u"   "_s, u"?"_s},
                                          {u""_s, u"?"_s},
                                          {u"ana\tmaria"_s, u"A"_s},
                                          {u"  émile zola "_s, u"ÉZ"_s}})
        EXPECT_EQ(MiniAvatar::initialsFor(c.name), c.initials) << c.name.toStdString();
    MiniAvatar helper(u"Helper"_s, std::nullopt, 32, true);
    EXPECT_EQ(helper.toolTip(), u"Helper, AI teammate"_s);
    EXPECT_EQ(helper.size(), QSize(32, 32));
    MiniAvatar person(u"Kay"_s, std::nullopt, 32, false);
    EXPECT_EQ(person.toolTip(), QString());
}

TEST(AvatarView, DrawsTheDiscOrTheFaceInBothAppearances) {
    AvatarView nobody(std::nullopt, 24);
    const QImage light = renderSnapshot(nobody, {.size = QSize(24, 24), .scale = 2, .background = false});
    // The blue disc at 18 % over nothing, away from the "?".
    const QColor fill = light.pixelColor(8, 40);
    EXPECT_NEAR(fill.alphaF(), 0.18, 0.02);
    EXPECT_EQ(nobody.toolTip(), QString());
    AvatarView scout(ai(u"Scout"_s, std::nullopt), 48);
    const QImage face = renderSnapshot(scout, {.size = QSize(48, 48), .scale = 1, .scheme = ColorScheme::dark, .background = false});
    saveSnapshot(face, u"avatar-ai-face"_s);
    EXPECT_EQ(face.pixelColor(0, 0).alpha(), 0);     // the rounded-off corner
    EXPECT_EQ(face.pixelColor(24, 24).alpha(), 255);  // artwork, not the translucent placeholder
    EXPECT_EQ(scout.toolTip(), u"Scout, AI teammate"_s);
}

TEST(MemberPicker, RowsMarksAndTheClosedText) {
    Profile ada = person(u"Ada"_s, u"ada@example.com"_s);
    ada.id = QUuid::fromString(u"{00000000-0000-4000-8000-000000000001}"_s);
    AiMember scout;
    scout.profileId = QUuid::fromString(u"{00000000-0000-4000-8000-000000000002}"_s);
    scout.roleTitle = u"  Research "_s;
    scout.profile = ai(u"Scout"_s, std::nullopt);
    AiMember blank = scout;
    blank.profileId = QUuid::fromString(u"{00000000-0000-4000-8000-000000000003}"_s);
    blank.roleTitle = u"   "_s;
    AiMember sameName = scout;
    sameName.profile = std::nullopt;
    sameName.roleTitle = u"Research"_s;  // the name falls back to the role title

    EXPECT_EQ(MemberPicker::roleLine(scout), u"Research"_s);
    EXPECT_EQ(MemberPicker::roleLine(blank), std::nullopt);
    EXPECT_EQ(MemberPicker::roleLine(sameName), std::nullopt);

    MemberPicker bare({ada}, {}, std::nullopt, u"Owner"_s);
    EXPECT_EQ(bare.noneText(), u"Pick someone"_s);
    EXPECT_EQ(bare.rows().size(), 1);
    EXPECT_FALSE(bare.rows()[0].marked);

    MemberPicker withNone({}, {scout}, u"Nobody"_s, u"Owner"_s);
    const auto rows = withNone.rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[0].marked);  // nothing chosen marks the none row
    EXPECT_TRUE(rows[1].isHeading);
    EXPECT_EQ(rows[1].topPadding, 8);
    EXPECT_EQ(MemberPicker({}, {scout}, std::nullopt, u"x"_s).rows()[0].topPadding, 2);

    // An id both a person's and a teammate's: the teammate shows, both rows are marked.
    Profile twin = ada;
    twin.id = scout.profileId;
    MemberPicker both({twin}, {scout}, std::nullopt, u"x"_s);
    both.setSelection(scout.profileId);
    ASSERT_NE(both.chosenTeammate(), nullptr);
    int marked = 0;
    for (const auto& row : both.rows()) marked += row.marked ? 1 : 0;
    EXPECT_EQ(marked, 2);

    // Somebody who left: the none text, nothing marked.
    MemberPicker gone({ada}, {}, u"Nobody"_s, u"x"_s);
    gone.setSelection(QUuid::createUuid());
    EXPECT_EQ(gone.chosenPerson(), nullptr);
    for (const auto& row : gone.rows()) EXPECT_FALSE(row.marked);
}

}  // namespace
}  // namespace velmora
