#include "platform/key_repeat_filter.h"

#include <QString>
#include <gtest/gtest.h>
#include <vector>

namespace velmora {
namespace {

TEST(KeyRepeatFilter, OnePressAndOneReleasePerPhysicalPress) {
    struct Case {
        const char* name;
        bool detectable;
        const char* raw;  // P<time> press, R<time> release, F flush; separated by spaces
        QString reported;
    };
    const std::vector<Case> cases{
        {"tap", true, "P1 R2", "press release"},
        {"held, detectable repeat", true, "P1 P30 P60 R90", "press release"},
        {"held, repeat pairs", false, "P1 R30 P30 R60 P60 R90 F", "press release"},
        {"tap, release confirmed by flush", false, "P1 R2 F", "press release"},
        {"release then a quick new press", false, "P1 R2 P3 R4 F", "press release press release"},
        {"stray release", true, "R1", ""},
        {"flush with nothing held back", false, "P1 F", "press"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyRepeatFilter filter(c.detectable);
        QStringList reported;
        for (const QString& step : QString::fromLatin1(c.raw).split(u' ')) {
            const auto time = step.mid(1).toUInt();
            KeyRepeatFilter::Events events;
            if (step.startsWith(u'P')) events = filter.press(time);
            else if (step.startsWith(u'R')) events = filter.release(time);
            else events = filter.flush();
            if (events.released) reported << QStringLiteral("release");
            if (events.pressed) reported << QStringLiteral("press");
        }
        EXPECT_EQ(reported.join(u' '), c.reported);
    }
}

}  // namespace
}  // namespace velmora
