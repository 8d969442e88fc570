#pragma once
// A client whose realtime sockets are fakes the test drives (`test::FakeSocket`), with the
// replies the server gives to joins.
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>

#include <memory>

#include "backend/fake_realtime_socket.h"
#include "backend/supabase_client.h"
#include "backend/testing/recording_transport.h"
#include "support/async_runner.h"

namespace velmora::test {

struct FakeRealtime {
    QList<QPointer<FakeSocket>> sockets;
    SupabaseClient client{BackendConfig{QUrl(QStringLiteral("https://project.example.co")), QStringLiteral("anon.key")},
                          std::make_shared<RecordingTransport>()};

    FakeRealtime() {
        client.setRealtimeSocketFactory([this] {
            auto socket = std::make_unique<FakeSocket>();
            sockets.append(socket.get());
            return socket;
        });
    }

    FakeSocket& socket() { return *sockets.back(); }
    RealtimeMessage latestJoin() { return socket().sentWith(QStringLiteral("phx_join")).back(); }
    // Joins sent on every socket so far.
    qsizetype joins() const {
        qsizetype n = 0;
        for (const auto& s : sockets)
            if (s) n += s->sentWith(QStringLiteral("phx_join")).size();
        return n;
    }
    // Answers the latest join with the tables it asked for, or with others (a refusal of what
    // was asked).
    void answerJoin(bool sameTables = true) {
        using namespace Qt::StringLiterals;
        const RealtimeMessage join = latestJoin();
        const QJsonArray asked = join.payload.value("config"_L1).toObject().value("postgres_changes"_L1).toArray();
        QJsonArray answered;
        qint64 n = 100;
        for (const QJsonValue& entry : asked) {
            QJsonObject o = entry.toObject();
            if (!sameTables) o.insert(u"table"_s, u"other"_s);
            o.insert(u"id"_s, ++n);
            answered.append(o);
        }
        socket().serverSends({join.joinRef, join.ref, join.topic, u"phx_reply"_s,
                              QJsonObject{{u"status"_s, u"ok"_s}, {u"response"_s, QJsonObject{{u"postgres_changes"_s, answered}}}}});
        drain();
    }
};

}  // namespace velmora::test
