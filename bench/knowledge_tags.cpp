// The knowledge editor looks for a near-duplicate tag every time it draws its tag field, over
// all tags of the workspace; this measures one such search over a large workspace.
#include "models/knowledge.h"

#include <benchmark/benchmark.h>

using namespace velmora;

namespace {

QList<KnowledgeTag> workspaceTags(int count) {
    static const char* words[] = {"roadmap", "design", "billing", "onboarding", "support", "release", "security", "hiring"};
    QList<KnowledgeTag> tags;
    for (int i = 0; i < count; ++i) {
        const QString name = QString::fromLatin1(words[i % 8]) + u' ' + QString::number(i);
        tags.append(KnowledgeTag{.id = QUuid::createUuid(), .workspaceId = QUuid(), .name = name, .slug = KnowledgeTag::makeSlug(name)});
    }
    return tags;
}

void NearDuplicateSearch(benchmark::State& state) {
    const QList<KnowledgeTag> tags = workspaceTags(int(state.range(0)));
    const QString typed = QStringLiteral("Onboardng flow");
    for (auto _ : state) benchmark::DoNotOptimize(KnowledgeTag::nearDuplicateOf(typed, tags));
}
BENCHMARK(NearDuplicateSearch)->Arg(200)->Arg(2000);

void SlugOfTypedName(benchmark::State& state) {
    const QString typed = QStringLiteral("  Café Déjà-vu: Q3 Road_map!  ");
    for (auto _ : state) benchmark::DoNotOptimize(KnowledgeTag::makeSlug(typed));
}
BENCHMARK(SlugOfTypedName);

}  // namespace

BENCHMARK_MAIN();
