#pragma once
// Short sounds through Qt Multimedia. A player is made for one bundled sound (":/sounds/<name>.wav")
// and kept; playing again while it still sounds starts it over.
#include <QString>
#include <functional>
#include <memory>

namespace velmora {

class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // From the start, at the default volume; a sound still playing starts over.
    virtual void playFromStart() = 0;
};

// Makes a prepared player for a bundled sound; none when the sound is missing or cannot be read.
using SoundPlayerFactory = std::function<std::unique_ptr<SoundPlayer>(const QString& name)>;

// The resource path of a bundled sound.
QString bundledSoundPath(const QString& name);
// Players on QSoundEffect over the bundled sounds.
SoundPlayerFactory qtSoundPlayerFactory();

}  // namespace velmora
