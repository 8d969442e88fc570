#pragma once
// A client over a recording transport, for request-shape tests.
#include <QEventLoop>
#include <QUrlQuery>

#include <qcoro/qcorotask.h>

#include "backend/supabase_client.h"
#include "backend/testing/recording_transport.h"

namespace velmora::test {

inline const QString kAnonKey = QStringLiteral("anon.key.jwt");

struct RecordingClient {
    std::shared_ptr<RecordingTransport> transport = std::make_shared<RecordingTransport>();
    SupabaseClient client{BackendConfig{QUrl(QStringLiteral("https://project.example.co")), kAnonKey}, transport};
};

// Runs a task to its end in a nested event loop and rethrows its failure (QCoro::waitFor
// swallows exceptions and then never returns).
template <class T>
T run(QCoro::Task<T>&& task) {
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    std::exception_ptr error;
    bool done = false;
    QEventLoop loop;
    auto wrapper = [&](QCoro::Task<T> inner) -> QCoro::Task<void> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(inner);
                result.emplace(true);
            } else {
                result.emplace(co_await std::move(inner));
            }
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    auto running = wrapper(std::move(task));
    if (!done) loop.exec();
    if (error) std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>) return std::move(*result);
}

inline QString query(const HttpRequest& request) { return request.url.query(QUrl::FullyEncoded); }

}  // namespace velmora::test
