#pragma once
// The realtime socket's far end, driven frame by frame by a test.
#include <QList>
#include <QUrl>

#include <gtest/gtest.h>

#include "backend/realtime_message.h"
#include "backend/realtime_socket.h"

namespace velmora::test {

class FakeSocket final : public RealtimeSocket {
public:
    QUrl url;
    QList<RealtimeMessage> sent;
    int closeCalls = 0;
    bool answersHeartbeats = true;

    void open(const QUrl& u) override { url = u; }
    void close() override { ++closeCalls; }
    void sendText(const QString& text) override {
        using namespace Qt::StringLiterals;
        auto message = RealtimeMessage::decode(text);
        ASSERT_TRUE(message) << text.toStdString();
        sent.append(*message);
        if (answersHeartbeats && message->event == "heartbeat"_L1)
            serverSends({std::nullopt, message->ref, u"phoenix"_s, u"phx_reply"_s, QJsonObject{{u"status"_s, u"ok"_s}}});
    }

    void serverOpens() { emit opened(); }
    void serverCloses() { emit closed(); }
    void serverSends(const RealtimeMessage& message) { emit textReceived(message.encode()); }

    QList<RealtimeMessage> sentWith(const QString& event) const {
        QList<RealtimeMessage> out;
        for (const auto& m : sent)
            if (m.event == event) out.append(m);
        return out;
    }
};

}  // namespace velmora::test
