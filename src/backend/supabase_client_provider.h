#pragma once
// The process's one backend client, built on first use, with the transport it sends through
// and the shared reply decoder.
#include <QByteArray>

#include "foundation/json_coding.h"

namespace velmora {

class HttpTransport;
class RequestDeadline;
class SupabaseClient;

// Reads every reply with the backend date rule (the foundation's JSON coding).
struct BackendDecoder {
    template <class T>
    T decode(const QByteArray& bytes) const {
        return decodeJsonBytes<T>(bytes);
    }
    template <class T>
    T decode(const QJsonValue& value) const {
        return decodeJson<T>(value);
    }
};

class SupabaseClientProvider {
public:
    // Built from BackendConfig::load() on first use (on the main thread: the transport lives
    // there); a malformed project address stops the program.
    static SupabaseClient& shared();
    static const BackendDecoder& decoder();
    // The transport every request of the shared client goes through: the REST deadline over
    // the network.
    static RequestDeadline& session();
};

}  // namespace velmora
