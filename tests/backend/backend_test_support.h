#pragma once
// A client over a recording transport, for request-shape tests.
#include <QUrlQuery>

#include <qcoro/qcorotask.h>

#include "backend/supabase_client.h"
#include "backend/testing/recording_transport.h"
#include "support/async_runner.h"

namespace velmora::test {

inline const QString kAnonKey = QStringLiteral("anon.key.jwt");

struct RecordingClient {
    std::shared_ptr<RecordingTransport> transport = std::make_shared<RecordingTransport>();
    SupabaseClient client{BackendConfig{QUrl(QStringLiteral("https://project.example.co")), kAnonKey}, transport};
};

inline QString query(const HttpRequest& request) { return request.url.query(QUrl::FullyEncoded); }

}  // namespace velmora::test
