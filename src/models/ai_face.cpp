#include "models/ai_face.h"

#include <QHash>

#include <cstdlib>

namespace velmora {
using namespace Qt::StringLiterals;

namespace AiFaceStateRule {

AiFaceState state(const QList<Run>& runs, const QDateTime& now) {
    if (runs.isEmpty()) return AiFaceState::free;
    const Run* latest = &runs.first();
    for (const Run& run : runs)
        if (run.createdAt > latest->createdAt) latest = &run;
    for (const Run& run : runs)
        if (run.status == u"queued"_s || run.status == u"running"_s) return AiFaceState::working;
    const QDateTime end = latest->finishedAt.value_or(latest->createdAt);
    const double elapsed = double(end.msecsTo(now)) / 1000.0;
    if (latest->status == u"failed"_s) return elapsed < 86400 ? AiFaceState::stuck : AiFaceState::free;
    if (latest->followupStatus && *latest->followupStatus != u"done"_s) return AiFaceState::waiting;
    return elapsed < 7200 ? AiFaceState::done : AiFaceState::free;
}

}  // namespace AiFaceStateRule

namespace {

using G = AiAvatarGroup;

const QList<AiAvatarPreset> kPresets{
    {u"phones"_s, u"Headphones"_s, G::people},
    {u"headset"_s, u"Headset"_s, G::people},
    {u"bow"_s, u"Bow tie"_s, G::people},
    {u"lanyard"_s, u"Name badge"_s, G::people},
    {u"hairbow"_s, u"Hair bow"_s, G::people},
    {u"shades"_s, u"Sunglasses"_s, G::people},
    {u"tie"_s, u"Tie"_s, G::people},
    {u"scarf"_s, u"Scarf"_s, G::people},
    {u"pencil"_s, u"Pencil"_s, G::thinking},
    {u"glasses"_s, u"Round glasses"_s, G::thinking},
    {u"bulb"_s, u"Light bulb"_s, G::thinking},
    {u"beret"_s, u"Beret"_s, G::thinking},
    {u"halfmoon"_s, u"Reading glasses"_s, G::thinking},
    {u"grad"_s, u"Graduation cap"_s, G::thinking},
    {u"toque"_s, u"Chef\u2019s hat"_s, G::thinking},
    {u"postit"_s, u"Sticky note"_s, G::thinking},
    {u"beanie"_s, u"Beanie"_s, G::checking},
    {u"detective"_s, u"Detective hat"_s, G::checking},
    {u"monocle"_s, u"Monocle"_s, G::checking},
    {u"headlamp"_s, u"Head lamp"_s, G::checking},
    {u"antenna"_s, u"Antenna"_s, G::checking},
    {u"visor"_s, u"Green visor"_s, G::checking},
    {u"rosette"_s, u"Rosette"_s, G::checking},
    {u"earmuff"_s, u"Earmuffs"_s, G::checking},
    {u"goggles"_s, u"Goggles"_s, G::building},
    {u"hardhat"_s, u"Hard hat"_s, G::building},
    {u"sweatband"_s, u"Sweatband"_s, G::building},
    {u"captain"_s, u"Captain\u2019s cap"_s, G::building},
    {u"wizard"_s, u"Wizard hat"_s, G::building},
    {u"propeller"_s, u"Propeller cap"_s, G::building},
    {u"nightcap"_s, u"Nightcap"_s, G::building},
    {u"cap"_s, u"Baseball cap"_s, G::building},
    {u"crown"_s, u"Crown"_s, G::team},
    {u"flower"_s, u"Flower"_s, G::team},
    {u"party"_s, u"Party hat"_s, G::team},
    {u"flag"_s, u"Little flag"_s, G::team},
    {u"sprout"_s, u"Sprout"_s, G::team},
    {u"straw"_s, u"Straw hat"_s, G::team},
};

const QHash<QString, qsizetype>& byKey() {
    static const QHash<QString, qsizetype> map = [] {
        QHash<QString, qsizetype> m;
        for (qsizetype i = 0; i < kPresets.size(); ++i) {
            if (m.contains(kPresets[i].key)) qFatal("Duplicate values for key: '%s'", qPrintable(kPresets[i].key));
            m.insert(kPresets[i].key, i);
        }
        return m;
    }();
    return map;
}

const QHash<QString, QString>& legacyKeys() {
    static const QHash<QString, QString> map{
        {u"orbit"_s, u"wizard"_s},   {u"prism"_s, u"bulb"_s},     {u"tide"_s, u"headset"_s},   {u"leaf"_s, u"sprout"_s},
        {u"nodes"_s, u"goggles"_s},  {u"spark"_s, u"party"_s},    {u"shadow"_s, u"beanie"_s},  {u"outline"_s, u"glasses"_s},
        {u"helper"_s, u"lanyard"_s}, {u"long"_s, u"hairbow"_s},   {u"bob"_s, u"beret"_s},      {u"bun"_s, u"flower"_s},
        {u"crop"_s, u"cap"_s},       {u"swept"_s, u"shades"_s},   {u"beard"_s, u"detective"_s},
    };
    return map;
}

// White space and line breaks, as the name rules trim and split them.
bool isBlank(QChar c) { return c.isSpace(); }

}  // namespace

const QList<AiAvatarPreset>& AiAvatarPreset::all() { return kPresets; }

std::optional<AiAvatarPreset> AiAvatarPreset::presetForKey(const std::optional<QString>& key) {
    if (!key || key->isEmpty()) return std::nullopt;
    if (const auto it = byKey().find(*key); it != byKey().end()) return kPresets[*it];
    if (const auto legacy = legacyKeys().find(*key); legacy != legacyKeys().end())
        if (const auto it = byKey().find(*legacy); it != byKey().end()) return kPresets[*it];
    return std::nullopt;
}

QList<AiAvatarPreset> AiAvatarPreset::presetsInGroup(AiAvatarGroup group) {
    QList<AiAvatarPreset> result;
    for (const AiAvatarPreset& preset : kPresets)
        if (preset.group == group) result << preset;
    return result;
}

quint32 AiAvatarPreset::nameHash(const QString& word) {
    qint32 h = 0;
    for (const QChar c : word) h = qint32(quint32(h) * 31u + c.unicode());  // wraps
    // The magnitude as unsigned, so the smallest value gives 2,147,483,648 rather than failing.
    return h < 0 ? quint32(0) - quint32(h) : quint32(h);
}

AiAvatarPreset AiAvatarPreset::defaultPresetForName(const QString& name) {
    qsizetype begin = 0, end = name.size();
    while (begin < end && isBlank(name.at(begin))) ++begin;
    while (end > begin && isBlank(name.at(end - 1))) --end;
    qsizetype wordEnd = begin;
    while (wordEnd < end && !isBlank(name.at(wordEnd))) ++wordEnd;
    const QString word = name.mid(begin, wordEnd - begin).toLower();
    return kPresets[qsizetype(nameHash(word) % quint32(kPresets.size()))];
}

std::optional<AiAvatarPreset> AiAvatarPreset::presetFromImageUrl(const std::optional<QString>& address) {
    if (!address || address->startsWith(u"data:"_s)) return std::nullopt;
    // The first piece between "?" and "#" that is not empty; the whole text when there is none.
    QStringView text = *address;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'?' && text[end] != u'#') ++end;
        if (end > start) {
            text = text.mid(start, end - start);
            break;
        }
        start = end + 1;
    }
    const qsizetype folder = text.indexOf(u"/ai-faces/"_s);
    if (folder < 0) return std::nullopt;
    const QStringView file = text.mid(folder + 10);
    const qsizetype dot = file.lastIndexOf(u'.');
    if (dot < 0) return std::nullopt;
    const QStringView extension = file.mid(dot + 1);
    if (extension != u"png" && extension != u"svg") return std::nullopt;
    const QStringView stem = file.left(dot);
    const qsizetype dash = stem.lastIndexOf(u'-');
    if (dash < 0) return std::nullopt;
    if (!enumFromRaw<AiFaceState>(stem.mid(dash + 1))) return std::nullopt;
    return presetForKey(stem.left(dash).toString());
}

QString AiAvatarPreset::assetName(AiFaceState state) const {
    return u"ai-face-"_s + key + u'-' + QString(rawValue(state));
}

QString AiAvatarPreset::webFaceAddress(const QString& webBaseAddress) const {
    return webBaseAddress + u"/ai-faces/"_s + key + u"-free.png"_s;
}

QString aiAvatarGroupCaption(AiAvatarGroup group) {
    switch (group) {
    case AiAvatarGroup::people: return u"Talks to people"_s;
    case AiAvatarGroup::thinking: return u"Thinks and writes"_s;
    case AiAvatarGroup::checking: return u"Looks things up"_s;
    case AiAvatarGroup::building: return u"Builds and ships"_s;
    case AiAvatarGroup::team: return u"Keeps the team going"_s;
    }
    return {};
}

}  // namespace velmora
