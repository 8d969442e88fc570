#include "platform/task_sounds.h"
#include "foundation/user_defaults.h"
#include "platform/testing/recording_sound_players.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace velmora {
namespace {

using Cue = TaskSounds::Cue;

using Recorder = testing::RecordingSoundPlayers;

QDateTime at(int ms) { return QDateTime(QDate(2025, 1, 6), QTime(9, 0), Qt::UTC).addMSecs(ms); }

TEST(TaskSounds, ThrottleAndPreference) {
    struct Case {
        const char* name;
        QVariant preference;  // invalid: absent
        std::vector<std::pair<Cue, int>> cues;
        QStringList played;
    };
    const QString done = QStringLiteral("task-complete"), undone = QStringLiteral("task-uncomplete");
    const std::vector<Case> cases{
        {"turned off", false, {{Cue::completed, 0}, {Cue::reopened, 1000}}, {}},
        {"absent means on", QVariant(), {{Cue::completed, 0}}, {done}},
        {"text means on", QStringLiteral("no"), {{Cue::reopened, 0}}, {undone}},
        {"0.39 s apart", true, {{Cue::completed, 0}, {Cue::completed, 390}}, {done}},
        {"exactly 0.4 s apart", true, {{Cue::completed, 0}, {Cue::completed, 400}}, {done, done}},
        {"shared by both cues", true, {{Cue::completed, 0}, {Cue::reopened, 200}}, {done}},
        {"earlier moment is inside", true, {{Cue::completed, 1000}, {Cue::reopened, 0}}, {done}},
        {"every 0.3 s sounds every other time",
         true,
         {{Cue::completed, 0}, {Cue::completed, 300}, {Cue::completed, 600}, {Cue::completed, 900}, {Cue::completed, 1200}},
         {done, done, done}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
        if (c.preference.isValid()) defaults.setValue(TaskSounds::preferenceKey, c.preference);
        Recorder recorder;
        TaskSounds sounds(&defaults, recorder.factory());
        for (const auto& [cue, ms] : c.cues) sounds.play(cue, at(ms));
        EXPECT_EQ(recorder.played, c.played);
        if (c.played.isEmpty()) {
            EXPECT_FALSE(sounds.lastSounded().has_value());
        }
    }
}

TEST(TaskSounds, PlayersAreMadeOnceAndAMissingSoundStillHoldsOff) {
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    Recorder recorder;
    TaskSounds sounds(&defaults, recorder.factory());
    sounds.play(Cue::completed, at(0));
    sounds.play(Cue::completed, at(500));
    EXPECT_EQ(recorder.made, QStringList{QStringLiteral("task-complete")});

    Recorder silent;
    TaskSounds missing(&defaults, silent.factory(false));
    missing.play(Cue::completed, at(0));
    missing.play(Cue::completed, at(100));
    EXPECT_EQ(missing.lastSounded(), at(0));
    missing.play(Cue::completed, at(400));
    EXPECT_EQ(silent.made.size(), 2);  // tried again, since nothing was kept
}

TEST(TaskSounds, PreviewIgnoresThePreferenceAndHoldsOffTaskCues) {
    QTemporaryDir dir;
    UserDefaults defaults(dir.filePath(QStringLiteral("defaults.json")));
    defaults.setValue(TaskSounds::preferenceKey, false);
    TestClock clock(at(0));
    Recorder recorder;
    TaskSounds sounds(&defaults, recorder.factory(), clock);
    sounds.preview();
    defaults.setValue(TaskSounds::preferenceKey, true);
    sounds.play(Cue::completed, at(300));
    sounds.play(Cue::completed, at(400));
    EXPECT_EQ(recorder.played, (QStringList{QStringLiteral("task-complete"), QStringLiteral("task-complete")}));
}

TEST(TaskSounds, BundledSoundsArePresent) {
    for (const QString& name : {QStringLiteral("task-complete"), QStringLiteral("task-uncomplete")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(QFile::exists(bundledSoundPath(name)));
    }
}

}  // namespace
}  // namespace velmora
