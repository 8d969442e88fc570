#pragma once
// Reading HTTP/1.1 requests within bounds: the head (request line and header fields) and
// chunked bodies. Pure functions over bytes, so every bound is testable without a socket.
#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>

#include "http.h"

namespace velmora::devserver {

struct HttpLimits {
    qsizetype maxHeadBytes = 32 * 1024;  // request line and header fields together
    int maxHeaderFields = 100;
    qsizetype maxQueryBytes = 16 * 1024;
};

// A refusal before the request reaches its service: the status, a machine word and a sentence.
struct HeadRefusal {
    int status;
    QString code;
    QString message;
};

struct ParsedHead {
    HttpRequest request;  // without body
    bool keepAlive = true;
    bool expectContinue = false;
    bool chunked = false;
    qint64 contentLength = 0;
};

// Where the head in `buffer` ends (just past its empty line); none while it is incomplete.
std::optional<qsizetype> headEnd(const QByteArray& buffer);

// Parses a complete head, as found by headEnd, within the limits.
std::variant<ParsedHead, HeadRefusal> parseHead(const QByteArray& head, const HttpLimits& limits);

// Decodes a chunked body as it arrives. feed() takes what it can from the front of `input`
// (removing it) and appends the decoded bytes to `output`.
class ChunkedDecoder {
public:
    enum class State { more, done, malformed };
    State feed(QByteArray& input, QByteArray& output);

private:
    enum class Part { size, data, dataEnd, trailer } part_ = Part::size;
    qint64 remaining_ = 0;
};

}  // namespace velmora::devserver
