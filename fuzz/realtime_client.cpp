// The app's side of the realtime socket: a channel on "tasks" with presence, subscribed and
// tracking, receives each line of the input as a frame from the server. A line "~" lets 11 s
// pass (heartbeats, join time-outs, rejoins), a line "!" drops the connection. Every row change
// the channel reports is of the shape its type promises; every frame the client sends reads
// back as the same message.
#include <QJsonObject>
#include <QUrl>

#include "backend/realtime_channel.h"
#include "backend/realtime_client.h"
#include "backend/realtime_socket.h"
#include "foundation/clock.h"
#include "fuzz_support.h"
#include "support/async_runner.h"

using namespace velmora;
using namespace std::chrono_literals;

namespace {

class FuzzSocket final : public RealtimeSocket {
public:
    void open(const QUrl&) override {}
    void close() override { emit closed(); }
    void sendText(const QString& text) override {
        const auto message = RealtimeMessage::decode(text);
        fuzz::check(message && message->encode() == text, "the client sends frames that read back", text);
    }
    void serverSends(const QString& text) { emit textReceived(text); }
    void serverOpens() { emit opened(); }
    void serverCloses() { emit closed(); }
};

}  // namespace

VELMORA_FUZZ_TARGET(bytes) {
    TestClock clock(fuzz::fixedNow());
    QPointer<FuzzSocket> socket;
    RealtimeClient client(BackendConfig{QUrl(QStringLiteral("https://project.example.co")), QStringLiteral("anon.key")},
                          clock, RealtimeOptions{}, [&socket] {
                              auto made = std::make_unique<FuzzSocket>();
                              socket = made.get();
                              return made;
                          });
    const QString me = QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E");
    RealtimeChannel* channel = client.channel(QStringLiteral("velmora:workspace"), {.presenceKey = me});
    channel->onPostgresChanges({.table = QStringLiteral("tasks")});
    QObject::connect(channel, &RealtimeChannel::postgresChange, [](const RealtimeChange& change) {
        fuzz::check(change.type != RealtimeChangeType::delete_ || change.record.isEmpty(), "a delete carries no new row");
        fuzz::check(change.type != RealtimeChangeType::insert || change.oldRecord.isEmpty(), "an insert carries no old row");
    });
    const auto subscribed = test::start(channel->subscribe());
    const auto tracked = test::start(channel->track(QJsonObject{{QStringLiteral("userId"), me}}));
    if (socket) socket->serverOpens();
    test::drain();

    for (const QByteArray& line : bytes.split('\n')) {
        if (line == "~") {
            clock.advance(11s);
        } else if (line == "!") {
            if (socket) socket->serverCloses();
        } else if (socket) {
            socket->serverSends(QString::fromUtf8(line));
        }
        test::drain();
    }
    client.removeAllChannels();
    test::drain();
    // A real clock ends every pending pause (rejoins, the idle disconnect) in its time; this one
    // must be moved past them, or their coroutines would outlive the input.
    clock.advance(1h);
    test::drain();
}
