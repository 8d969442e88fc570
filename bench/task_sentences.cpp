// The capture box reads its sentence again on every keystroke. This types a 120-character English
// and an Italian sentence one character at a time and reads every prefix as a chain against a
// roster of 30 members (with nicknames, 3 of them AI) and 20 projects. The budget: after one warm-up
// pass, p99 of a read at most 1 ms; the first read of a fresh process at most 30 ms.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimeZone>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "capture/task_sentence_reader.h"

using namespace velmora;
using namespace Qt::StringLiterals;

namespace {

const QString kEnglish =
    u"Please remind me to call the bank tomorrow at 5pm with @@ann lee and @scout #launch urgent for 30 min -bring id -sign it"_s;
const QString kItalian =
    u"Ricordami di chiamare la banca domani alle 17 con Marco Rossi e @atlas nel progetto Lancio urgente per 30 min -tre firme"_s;

ParseOptions roster() {
    static const char* first[] = {"Ann", "Marco", "Bob", "Giulia", "Chen", "Sara", "Luca", "Priya", "Tom", "Elena"};
    static const char* last[] = {"Lee", "Rossi", "Stone", "Bianchi", "Wu", "Verdi"};
    ParseOptions options;
    for (int i = 0; i < 30; ++i) {
        const bool isAi = i >= 27;
        const QString name = isAi ? QStringList{u"Scout"_s, u"Atlas"_s, u"Echo"_s}[i - 27]
                                  : QString::fromLatin1(first[i % 10]) + u' ' + QString::fromLatin1(last[i % 6]);
        options.members.append({.userId = QUuid::createUuid(),
                                .fullName = name,
                                .email = name.toLower().replace(u' ', u'.') + u"@example.com"_s,
                                .kind = isAi ? MemberKind::ai : MemberKind::human,
                                .nickname = i % 3 == 0 ? std::optional(name.left(3).toLower() + QString::number(i)) : std::nullopt,
                                .timeZone = u"Europe/Rome"_s});
    }
    static const char* projects[] = {"Launch", "Lancio", "Website", "Billing", "Onboarding", "Mobile app", "Hiring",
                                     "Roadmap", "Support", "Security", "Design system", "Docs", "API", "Growth",
                                     "Partners", "Events", "Finance", "Legal", "Research", "Ops"};
    for (const char* project : projects) options.projects.append({QUuid::createUuid(), QString::fromLatin1(project)});
    options.workspaces = {{QUuid::createUuid(), u"Design"_s}, {QUuid::createUuid(), u"Ops"_s}};
    options.now = QDateTime(QDate(2025, 3, 5), QTime(10, 0), QTimeZone::utc());
    return options;
}

// Reads every prefix once; the time of each read in microseconds.
std::vector<double> typeOut(const QString& sentence, const ParseOptions& options) {
    std::vector<double> micros;
    QElapsedTimer timer;
    for (qsizetype n = 1; n <= sentence.size(); ++n) {
        const QString prefix = sentence.left(n);
        timer.start();
        benchmark::DoNotOptimize(NaturalLanguageTask::parseChain(prefix, options));
        micros.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    return micros;
}

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

void TypeSentence(benchmark::State& state, const QString& sentence) {
    const ParseOptions options = roster();
    typeOut(sentence, options);  // warm-up pass
    std::vector<double> all;
    for (auto _ : state) {
        const std::vector<double> pass = typeOut(sentence, options);
        all.insert(all.end(), pass.begin(), pass.end());
    }
    state.counters["p50_us"] = percentile(all, 0.50);
    state.counters["p99_us"] = percentile(all, 0.99);
    state.counters["max_us"] = *std::max_element(all.begin(), all.end());
    state.counters["reads"] = double(all.size());
}
BENCHMARK_CAPTURE(TypeSentence, english, kEnglish)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TypeSentence, italian, kItalian)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Before anything else has compiled a pattern or loaded locale data.
    const ParseOptions options = roster();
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
