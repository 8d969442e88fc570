// The capture box reads its sentence again on every keystroke. This types a 120-character English
// and an Italian sentence one character at a time and reads every prefix as a chain against a
// roster of 30 members (with nicknames, 3 of them AI) and 20 projects. The budget: after one warm-up
// pass, p99 of a read at most 1 ms; the first read of a fresh process at most 30 ms.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <cstdio>

#include "capture/task_sentence_reader.h"
#include "typing_support.h"

using namespace velmora;
using namespace Qt::StringLiterals;

namespace {

const QString kEnglish =
    u"Please remind me to call the bank tomorrow at 5pm with @@ann lee and @scout #launch urgent for 30 min -bring id -sign it"_s;
const QString kItalian =
    u"Ricordami di chiamare la banca domani alle 17 con Marco Rossi e @atlas nel progetto Lancio urgente per 30 min -tre firme"_s;

void TypeSentence(benchmark::State& state, const QString& sentence) {
    const ParseOptions options = bench::typingRoster();
    bench::measureTyping(state, sentence, [&](const QString& prefix) { return NaturalLanguageTask::parseChain(prefix, options); });
}
BENCHMARK_CAPTURE(TypeSentence, english, kEnglish)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TypeSentence, italian, kItalian)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Before anything else has compiled a pattern or loaded locale data.
    const ParseOptions options = bench::typingRoster();
    QElapsedTimer timer;
    timer.start();
    benchmark::DoNotOptimize(NaturalLanguageTask::parseChain(kEnglish, options));
    std::printf("first read of a fresh process: %.2f ms (English sentence, %lld characters)\n",
                double(timer.nsecsElapsed()) / 1e6, static_cast<long long>(kEnglish.size()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
