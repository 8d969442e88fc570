#include "fuzz_support.h"

#include <QCoreApplication>
#include <QTimeZone>

#include <cstdio>
#include <cstdlib>

#include "foundation/clock.h"
#include "foundation/uuid_source.h"

namespace velmora::fuzz {

QDateTime fixedNow() { return QDateTime(QDate(2025, 3, 5), QTime(10, 0), QTimeZone("Europe/Rome")).toUTC(); }

bool hasNoncharacter(const QString& text) {
    for (const char32_t c : text.toUcs4())
        if (QChar::isNonCharacter(c)) return true;
    return false;
}

void fail(const char* property, const QString& detail) {
    std::fprintf(stderr, "\nproperty broken: %s\n%s\n", property, detail.toUtf8().constData());
    std::abort();
}

}  // namespace velmora::fuzz

namespace {
void quiet(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Warnings about the fuzzer's own nonsense would drown its report; a fatal message is a crash.
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "qFatal: %s\n", message.toUtf8().constData());
        std::abort();
    }
}
}  // namespace

// libFuzzer calls this once, before the first input.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    using namespace velmora;
    qInstallMessageHandler(quiet);
    static QCoreApplication app(*argc, *argv);
    static TestClock clock(fuzz::fixedNow());
    Clock::setSystem(&clock);
    static SequenceUuidSource ids;
    static ScopedUuidSource scopedIds(ids);
    return 0;
}
