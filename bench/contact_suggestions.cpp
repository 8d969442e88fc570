// The guest field asks for suggestions on every keystroke, over every contact of the workspace.
// Budget: at most 0.5 ms a call for 5,000 contacts and a three-letter query.
#include "models/workspace_contact.h"

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

QList<WorkspaceContact> contacts(int count) {
    static const char* first[] = {"Ada", "Bo", "Cleo", "Dan", "Eve", "Finn", "Gus", "Hana", "Ivo", "Jun"};
    static const char* domains[] = {"example.com", "sample.org", "outside.net", "team.io"};
    QList<WorkspaceContact> list;
    for (int i = 0; i < count; ++i) {
        const QString name = QString::fromLatin1(first[i % 10]) + QStringLiteral(" Person") + QString::number(i);
        WorkspaceContact c;
        c.email = QString::fromLatin1(first[i % 10]).toLower() + QString::number(i) + u'@' + QString::fromLatin1(domains[i % 4]);
        if (i % 3 != 0) c.name = name;  // outside guests often have no name
        list.append(c);
    }
    return list;
}

void Suggestions(benchmark::State& state) {
    const QList<WorkspaceContact> all = contacts(int(state.range(0)));
    const QList<QString> excluding{QStringLiteral("ada0@example.com"), QStringLiteral("bo1@sample.org")};
    const std::optional<QString> me = QStringLiteral("me@example.com");
    // "zed" matches nothing, so every contact is tested; "son" matches many names late in the text.
    const QString query = state.range(1) == 0 ? QStringLiteral("zed") : QStringLiteral(" Son");
    for (auto _ : state) benchmark::DoNotOptimize(WorkspaceContact::suggestions(query, all, excluding, me, 8));
}
BENCHMARK(Suggestions)->Args({5000, 0})->Args({5000, 1})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
