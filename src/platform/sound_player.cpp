#include "platform/sound_player.h"

#include <QFile>
#include <QSoundEffect>
#include <QUrl>

namespace velmora {

namespace {
class QtSoundPlayer final : public SoundPlayer {
public:
    explicit QtSoundPlayer(const QString& path) { effect_.setSource(QUrl(QStringLiteral("qrc") + path)); }
    void playFromStart() override {
        effect_.stop();
        effect_.play();
    }

private:
    QSoundEffect effect_;
};
}  // namespace

QString bundledSoundPath(const QString& name) { return QStringLiteral(":/sounds/") + name + QStringLiteral(".wav"); }

SoundPlayerFactory qtSoundPlayerFactory() {
    return [](const QString& name) -> std::unique_ptr<SoundPlayer> {
        const QString path = bundledSoundPath(name);
        if (!QFile::exists(path)) return nullptr;
        return std::make_unique<QtSoundPlayer>(path);
    };
}

}  // namespace velmora
