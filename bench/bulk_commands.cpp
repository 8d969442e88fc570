// The capture box reads a bulk edit again on every keystroke. This types a 100-character English
// and an Italian bulk sentence one character at a time and parses every prefix against a roster of
// 30 members and 20 projects. The budget: after one warm-up pass, p99 of a parse at most 1 ms.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <cstdio>

#include "capture/bulk_command_parser.h"
#include "typing_support.h"

using namespace velmora;
using namespace Qt::StringLiterals;

namespace {

const QString kEnglish =
    u"reassign all open high priority tasks of #Design system due this week to Elena Bianchi except urgent"_s;
const QString kItalian =
    u"posticipa di 2 giorni le attività in ritardo di Marco Rossi nel progetto Lancio tranne le urgenti!!!"_s;

BulkParseContext context() {
    const ParseOptions roster = bench::typingRoster();
    return {.members = roster.members,
            .projects = roster.projects,
            .currentProjectId = std::nullopt,
            .currentUserId = roster.members.first().userId,
            .now = roster.now};
}

void TypeBulkSentence(benchmark::State& state, const QString& sentence) {
    const BulkParseContext options = context();
    bench::measureTyping(state, sentence, [&](const QString& prefix) { return BulkCommandParser::parse(prefix, options); });
}
BENCHMARK_CAPTURE(TypeBulkSentence, english, kEnglish)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TypeBulkSentence, italian, kItalian)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Before anything else has compiled a pattern or loaded locale data.
    const BulkParseContext options = context();
    QElapsedTimer timer;
    timer.start();
    benchmark::DoNotOptimize(BulkCommandParser::parse(kEnglish, options));
    std::printf("first parse of a fresh process: %.2f ms (English sentence, %lld characters)\n",
                double(timer.nsecsElapsed()) / 1e6, static_cast<long long>(kEnglish.size()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
