#include "http_reader.h"

#include <QUrl>

namespace velmora::devserver {

using namespace Qt::StringLiterals;

namespace {

HeadRefusal badRequest(const QString& message) { return {400, u"bad_request"_s, message}; }

bool isToken(const QByteArray& text) {
    if (text.isEmpty()) return false;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f || QByteArrayView("()<>@,;:\\\"/[]?={}").contains(c)) return false;
    }
    return true;
}

}  // namespace

std::optional<qsizetype> headEnd(const QByteArray& buffer) {
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0) return std::nullopt;
    return end + 4;
}

std::variant<ParsedHead, HeadRefusal> parseHead(const QByteArray& head, const HttpLimits& limits) {
    if (head.size() > limits.maxHeadBytes)
        return HeadRefusal{431, u"header_fields_too_large"_s,
                           u"The request head is larger than %1 bytes"_s.arg(limits.maxHeadBytes)};
    const QList<QByteArray> lines = head.left(head.size() - 4).split('\n');
    const QByteArray requestLine = lines.first().trimmed();
    const QList<QByteArray> parts = requestLine.split(' ');
    if (parts.size() != 3 || !isToken(parts[0]) || !parts[2].startsWith("HTTP/1."))
        return badRequest(u"Malformed request line"_s);
    if (lines.size() - 1 > limits.maxHeaderFields)
        return HeadRefusal{431, u"header_fields_too_large"_s,
                           u"The request has more than %1 header fields"_s.arg(limits.maxHeaderFields)};

    ParsedHead out;
    HttpRequest& r = out.request;
    r.method = parts[0].toUpper();
    const QByteArray target = parts[1];
    if (!target.startsWith('/')) return badRequest(u"The request target must be a path"_s);
    const qsizetype question = target.indexOf('?');
    const QByteArray rawPath = question < 0 ? target : target.left(question);
    const QByteArray rawQuery = question < 0 ? QByteArray() : target.mid(question + 1);
    if (rawQuery.size() > limits.maxQueryBytes)
        return HeadRefusal{414, u"uri_too_long"_s,
                           u"The query string is longer than %1 bytes"_s.arg(limits.maxQueryBytes)};
    const QUrl url(QString::fromLatin1(target), QUrl::TolerantMode);
    r.path = QString::fromUtf8(QByteArray::fromPercentEncoding(rawPath));
    r.rawQuery = url.query(QUrl::FullyEncoded);
    r.query = QUrlQuery(url);

    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].endsWith('\r') ? lines[i].chopped(1) : lines[i];
        const qsizetype colon = line.indexOf(':');
        // No folded continuation lines (obsolete) and no space before the colon (request smuggling).
        if (colon <= 0 || !isToken(line.left(colon))) return badRequest(u"Malformed header field"_s);
        const QByteArray name = line.left(colon).toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        // Repeated fields fold into one, as HTTP allows for list-valued fields.
        if (r.headers.contains(name))
            r.headers[name] += ", " + value;
        else
            r.headers.insert(name, value);
    }

    const QByteArray connection = r.header("connection").toLower();
    out.keepAlive = parts[2] == "HTTP/1.1" ? !connection.contains("close") : connection.contains("keep-alive");
    out.expectContinue = r.header("expect").toLower() == "100-continue";
    const QByteArray transfer = r.header("transfer-encoding").toLower();
    const QByteArray length = r.header("content-length");
    if (!transfer.isEmpty()) {
        if (transfer != "chunked" || !length.isEmpty()) return badRequest(u"Unsupported transfer encoding"_s);
        out.chunked = true;
    } else if (!length.isEmpty()) {
        bool ok = false;
        out.contentLength = length.toLongLong(&ok);
        if (!ok || out.contentLength < 0 || length.contains(',') || length.startsWith('+'))
            return badRequest(u"Malformed Content-Length"_s);
    }
    return out;
}

ChunkedDecoder::State ChunkedDecoder::feed(QByteArray& input, QByteArray& output) {
    while (true) {
        switch (part_) {
        case Part::size: {
            const qsizetype eol = input.indexOf("\r\n");
            if (eol < 0) return input.size() > 1024 ? State::malformed : State::more;
            QByteArray line = input.left(eol);
            input.remove(0, eol + 2);
            if (const qsizetype semicolon = line.indexOf(';'); semicolon >= 0) line.truncate(semicolon);
            line = line.trimmed();
            bool ok = false;
            remaining_ = line.toLongLong(&ok, 16);
            if (!ok || remaining_ < 0 || line.size() > 15) return State::malformed;
            part_ = remaining_ == 0 ? Part::trailer : Part::data;
            break;
        }
        case Part::data: {
            if (input.isEmpty()) return State::more;
            const qsizetype take = qsizetype(std::min<qint64>(remaining_, input.size()));
            output.append(input.constData(), take);
            input.remove(0, take);
            remaining_ -= take;
            if (remaining_ == 0) part_ = Part::dataEnd;
            break;
        }
        case Part::dataEnd:
            if (input.size() < 2) return State::more;
            if (!input.startsWith("\r\n")) return State::malformed;
            input.remove(0, 2);
            part_ = Part::size;
            break;
        case Part::trailer: {
            const qsizetype eol = input.indexOf("\r\n");
            if (eol < 0) return input.size() > 8192 ? State::malformed : State::more;
            input.remove(0, eol + 2);
            if (eol == 0) return State::done;  // the empty line ends the trailer
            break;
        }
        }
    }
}

}  // namespace velmora::devserver
