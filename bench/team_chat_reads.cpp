// Opening a room reads its newest 200 messages and counts what is unread since the read mark.
// Both should cost the same whether the room holds 1,000 messages or 100,000: the index on
// (channel_id, created_at) and the per-statement access rule keep them to the rows they return.
// Each read runs through the team-chat repository as a member, over the local gateway.
//   bench_team_chat_reads --benchmark_min_time=1
// Compare LatestMessages/100000 with LatestMessages/1000, UnreadCount likewise (limit 1.5x).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "backend/supabase_client.h"
#include "backend/testing/fixed_access_token.h"
#include "bench_support.h"
#include "repositories/team_chat_repository.h"
#include "support/async_runner.h"

using namespace velmora;

namespace {

const QString kReader = QStringLiteral("00000000-0000-0000-0000-0000000000a1");
const QString kWriter = QStringLiteral("00000000-0000-0000-0000-0000000000a2");
const QUuid kRoom(QStringLiteral("00000000-0000-0000-0000-0000000000c1"));
constexpr int kUnreadMessages = 50;  // the newest ones, half of them the reader's own

struct Backend : bench::BenchGateway {
    std::unique_ptr<SupabaseClient> client;
    std::unique_ptr<SupabaseTeamChatRepository> chat;
    QDateTime newest = QDateTime::currentDateTimeUtc().addSecs(-3600);
    int messages = 0;

    Backend() {
        database.execScript(QStringLiteral(R"(
            INSERT INTO auth.users (id, email) VALUES ('%1', 'ada@example.com'), ('%2', 'grace@example.com');
            INSERT INTO public.workspaces (id, name, owner_id) VALUES ('00000000-0000-0000-0000-0000000000b1', 'Bench', '%1');
            INSERT INTO public.workspace_members (workspace_id, user_id, role)
              VALUES ('00000000-0000-0000-0000-0000000000b1', '%2', 'member');
            INSERT INTO public.team_chat_channels (id, workspace_id, kind, name)
              VALUES ('%3', '00000000-0000-0000-0000-0000000000b1', 'channel', 'general');)")
                                .arg(kReader, kWriter, kRoom.toString(QUuid::WithoutBraces)));
        auto tokens = std::make_shared<FixedAccessToken>();
        tokens->token = jwt->sign(QJsonObject{{QStringLiteral("sub"), kReader}, {QStringLiteral("role"), QStringLiteral("authenticated")},
                                              {QStringLiteral("exp"), jwt->now() + 24 * 3600}});
        client = std::make_unique<SupabaseClient>(BackendConfig{QUrl(url), config.anonKey}, std::make_shared<NetworkTransport>());
        client->setAccessTokenProvider(tokens);
        chat = std::make_unique<SupabaseTeamChatRepository>(*client);
        holdMessages(1000);
    }
    ~Backend() {
        chat.reset();
        client.reset();
    }

    // Message k stands k × 10 s before the newest; growing the room adds older ones, so the
    // newest 200 and the unread ones stay the same rows.
    void holdMessages(int count) {
        if (count == messages) return;
        if (count > messages) {
            database.execScript(QStringLiteral(R"(
                INSERT INTO public.team_chat_messages (channel_id, author_id, body, created_at)
                  SELECT '%1', CASE WHEN k % 2 = 0 THEN '%2'::uuid ELSE '%3'::uuid END,
                         'Message ' || k || ': where do we stand on the launch?', '%4'::timestamptz - k * interval '10 seconds'
                  FROM generate_series(%5, %6) k;)")
                                    .arg(kRoom.toString(QUuid::WithoutBraces), kReader, kWriter,
                                         formatBackendDateMillis(newest))
                                    .arg(messages)
                                    .arg(count - 1));
        } else {
            database.execScript(QStringLiteral("DELETE FROM public.team_chat_messages WHERE created_at <= '%1'::timestamptz;")
                                    .arg(formatBackendDateMillis(newest.addSecs(-10LL * count))));
        }
        database.execScript(QStringLiteral("ANALYZE public.team_chat_messages;"));
        messages = count;
    }

    QDateTime readMark() const { return newest.addSecs(-10LL * kUnreadMessages); }
};

Backend* backend = nullptr;

void LatestMessages(benchmark::State& state) {
    backend->holdMessages(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(test::finish(backend->chat->latestMessages(kRoom)));
}

void UnreadCount(benchmark::State& state) {
    backend->holdMessages(int(state.range(0)));
    const QUuid reader(kReader);
    for (auto _ : state)
        benchmark::DoNotOptimize(test::finish(backend->chat->unreadCount(kRoom, reader, backend->readMark())));
}

// In this order, so the room only grows.
BENCHMARK(LatestMessages)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(UnreadCount)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LatestMessages)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(UnreadCount)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The page is the newest 200, oldest first, and the writer's half of the newest 50 is unread.
bool readsAgree(Backend& b) {
    const QList<TeamMessage> page = test::finish(b.chat->latestMessages(kRoom));
    const qint64 unread = test::finish(b.chat->unreadCount(kRoom, QUuid(kReader), b.readMark()));
    const bool pageRight = page.size() == 200 && page.last().createdAt == b.newest && page.first().body.startsWith(u"Message 199:");
    if (pageRight && unread == kUnreadMessages / 2) return true;
    std::fprintf(stderr, "reads disagree: %lld messages on the page, %lld unread\n", qint64(page.size()), unread);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runAgainst(argc, argv, "bench_team_chat_reads", backend, readsAgree);
}
