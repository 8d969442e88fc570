#pragma once
// What the typing benchmarks of the capture box share: the roster a sentence is read against
// (30 members, with nicknames, 3 of them AI; 20 projects; 2 workspaces), reading every prefix of
// a sentence as it is typed, and the percentiles reported.
#include <QElapsedTimer>
#include <QStringList>
#include <QTimeZone>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "capture/task_sentence.h"

namespace velmora::bench {

inline ParseOptions typingRoster() {
    using namespace Qt::StringLiterals;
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

// Reads every prefix of the sentence once with `read`; the time of each read in microseconds.
template <class Read>
std::vector<double> typeOut(const QString& sentence, Read read) {
    std::vector<double> micros;
    QElapsedTimer timer;
    for (qsizetype n = 1; n <= sentence.size(); ++n) {
        const QString prefix = sentence.left(n);
        timer.start();
        benchmark::DoNotOptimize(read(prefix));
        micros.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    return micros;
}

inline double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

// One warm-up pass, then a pass per iteration; reports p50, p99 and the slowest read.
template <class Read>
void measureTyping(benchmark::State& state, const QString& sentence, Read read) {
    typeOut(sentence, read);
    std::vector<double> all;
    for (auto _ : state) {
        const std::vector<double> pass = typeOut(sentence, read);
        all.insert(all.end(), pass.begin(), pass.end());
    }
    state.counters["p50_us"] = percentile(all, 0.50);
    state.counters["p99_us"] = percentile(all, 0.99);
    state.counters["max_us"] = *std::max_element(all.begin(), all.end());
    state.counters["reads"] = double(all.size());
}

}  // namespace velmora::bench
