// The calendar reads an event sentence again on every keystroke: the span choice, the facts and
// the name completion. This types a 120-character English and an Italian sentence one character
// at a time and reads every prefix on an event block against 30 contacts and 8 areas. The
// budget: after one warm-up pass, p99 of a keystroke at most 1 ms; the first keystroke of a fresh
// process at most 30 ms.
#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimeZone>

#include <cstdio>

#include "capture/event_sentence.h"
#include "typing_support.h"

using namespace velmora;
using namespace Qt::StringLiterals;

namespace {

const QString kEnglish =
    u"Lunch with Ivo Bassi and Nora tomorrow at 1pm for 90 min on zoom every friday until jun 30 #design !green with @marco ok"_s;
const QString kItalian =
    u"Riunione con Nora Rossi e Ivo domani dalle 15:30 alle 17 su meet ogni lunedì e giovedì per 12 settimane #vendite !giallo"_s;

struct Roster {
    QuickSentence::Context context;
    QList<QuickSentence::Contact> outside;
    QuickSentence::Base base;
};

Roster roster() {
    static const char* first[] = {"Ivo", "Nora", "Marco", "Giulia", "Chen", "Sara", "Luca", "Priya", "Tom", "Elena"};
    static const char* last[] = {"Bassi", "Rossi", "Stone", "Bianchi", "Wu", "Verdi"};
    const QTimeZone rome("Europe/Rome");
    Roster r{{QDateTime(QDate(2025, 3, 5), QTime(10, 0), rome), {}, {}, Calendar(rome, 2)}, {}, {}};
    for (int i = 0; i < 30; ++i) {
        const QString name = QString::fromLatin1(first[i % 10]);
        const QString fullName = name + u' ' + QString::fromLatin1(last[i % 6]);
        const QString handle =
            QuickSentence::handleKey(std::nullopt, fullName, QString()) + (i < 10 ? QString() : QString::number(i));
        r.context.contacts.append({QUuid::createUuid(), handle, name, handle + u"@example.com"_s, i >= 26, fullName});
    }
    for (int i = 0; i < 10; ++i)
        r.outside.append({QUuid::createUuid(), u"guest"_s + QString::number(i), u"Guest "_s + QString::number(i),
                          u"guest"_s + QString::number(i) + u"@partner.io"_s, true, std::nullopt});
    for (const char* area : {"Design", "Vendite", "Marketing", "Ops", "Finance", "Research", "Support", "Legal"})
        r.context.areas.append({QUuid::createUuid(), QString::fromLatin1(area), u"#3b82f6"_s, false});
    r.base = {r.context.now, 600, 660};
    return r;
}

std::optional<QuickSentence::Pending> keystroke(const QString& prefix, const Roster& r) {
    const QuickSentence::Pick pick = QuickSentence::findSpans(prefix, BlockDraft::Kind::event, r.context);
    const QuickSentence::Facts facts = QuickSentence::read(pick, r.base, r.context);
    return QuickSentence::pending(prefix, BlockDraft::Kind::event, facts, r.context.contacts, r.outside);
}

void TypeSentence(benchmark::State& state, const QString& sentence) {
    const Roster r = roster();
    bench::measureTyping(state, sentence, [&r](const QString& prefix) { return keystroke(prefix, r); });
}
BENCHMARK_CAPTURE(TypeSentence, english, kEnglish)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TypeSentence, italian, kItalian)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Before anything else has compiled a pattern or built a word table.
    const Roster r = roster();
    QElapsedTimer timer;
    timer.start();
    benchmark::DoNotOptimize(keystroke(kEnglish.left(1), r));
    const double first = double(timer.nsecsElapsed()) / 1e6;
    timer.start();
    benchmark::DoNotOptimize(keystroke(kEnglish, r));
    std::printf(
        "first keystroke of a fresh process: %.2f ms; the whole English sentence next: %.2f ms (%lld and %lld "
        "characters)\n",
        first, double(timer.nsecsElapsed()) / 1e6, static_cast<long long>(kEnglish.size()),
        static_cast<long long>(kItalian.size()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
