// Reading requests within bounds: the head and chunked bodies, without a socket.
#include <gtest/gtest.h>

#include "http_reader.h"

namespace velmora::test {
namespace {

using devserver::ChunkedDecoder;
using devserver::HeadRefusal;
using devserver::HttpLimits;
using devserver::ParsedHead;

QByteArray headWith(const QByteArray& target, const QByteArray& fields = {}) {
    return "GET " + target + " HTTP/1.1\r\nHost: x\r\n" + fields + "\r\n";
}

QByteArray manyFields(int count) {
    QByteArray out;
    for (int i = 0; i < count; ++i) out += "X-F" + QByteArray::number(i) + ": v\r\n";
    return out;
}

TEST(HttpReader, HeadsWithinTheirBounds) {
    const HttpLimits limits{.maxHeadBytes = 2048, .maxHeaderFields = 20, .maxQueryBytes = 256};
    struct Case {
        const char* name;
        QByteArray head;
        int refusedWith;  // 0: read
    };
    const std::vector<Case> cases{
        {"plain", headWith("/rest/v1/tasks?select=id"), 0},
        {"as many fields as allowed", headWith("/a", manyFields(19)), 0},
        {"one field too many", headWith("/a", manyFields(20)), 431},
        {"head too large", headWith("/a", "X-Big: " + QByteArray(2100, 'x') + "\r\n"), 431},
        {"query too long", headWith("/a?q=" + QByteArray(300, 'x')), 414},
        {"no version", "GET /a\r\n\r\n", 400},
        {"not a path", headWith("http://elsewhere/a"), 400},
        {"space before a colon", headWith("/a", "X-A : v\r\n"), 400},
        {"folded field", headWith("/a", "X-A: v\r\n continued\r\n"), 400},
        {"two lengths", headWith("/a", "Content-Length: 1, 2\r\n"), 400},
        {"negative length", headWith("/a", "Content-Length: -1\r\n"), 400},
        {"length and chunks", headWith("/a", "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n"), 400},
        {"other transfer coding", headWith("/a", "Transfer-Encoding: gzip\r\n"), 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(devserver::headEnd(c.head), c.head.size());
        const auto parsed = devserver::parseHead(c.head, limits);
        if (c.refusedWith == 0)
            EXPECT_TRUE(std::holds_alternative<ParsedHead>(parsed));
        else if (const auto* refusal = std::get_if<HeadRefusal>(&parsed))
            EXPECT_EQ(refusal->status, c.refusedWith);
        else
            ADD_FAILURE() << "read, but should be refused";
    }
}

TEST(HttpReader, WhatAHeadSays) {
    const QByteArray head = "POST /rest/v1/rpc/x%20y?a=1&b=%2F HTTP/1.1\r\nHost: x\r\nPrefer: a\r\nprefer: b\r\n"
                            "Expect: 100-continue\r\nContent-Length: 12\r\nConnection: close\r\n\r\n";
    EXPECT_FALSE(devserver::headEnd(head.left(head.size() - 2)));
    const auto parsed = std::get<ParsedHead>(devserver::parseHead(head, {}));
    EXPECT_EQ(parsed.request.method, "POST");
    EXPECT_EQ(parsed.request.path, "/rest/v1/rpc/x y");
    EXPECT_EQ(parsed.request.query.queryItemValue("b", QUrl::FullyDecoded), "/");
    EXPECT_EQ(parsed.request.header("prefer"), "a, b");
    EXPECT_EQ(parsed.contentLength, 12);
    EXPECT_TRUE(parsed.expectContinue);
    EXPECT_FALSE(parsed.keepAlive);
    const auto old = std::get<ParsedHead>(devserver::parseHead("GET / HTTP/1.0\r\n\r\n", {}));
    EXPECT_FALSE(old.keepAlive);
}

TEST(HttpReader, ChunkedBodiesArriveInAnyPieces) {
    const QByteArray wire = "4;ext=1\r\nWiki\r\n5\r\npedia\r\n0\r\nTrailer: x\r\n\r\nNEXT";
    for (qsizetype piece : {qsizetype(1), qsizetype(3), wire.size()}) {
        SCOPED_TRACE(piece);
        ChunkedDecoder decoder;
        QByteArray input, output;
        auto state = ChunkedDecoder::State::more;
        for (qsizetype at = 0; at < wire.size() && state == ChunkedDecoder::State::more; at += piece) {
            input += wire.mid(at, piece);
            state = decoder.feed(input, output);
        }
        EXPECT_EQ(state, ChunkedDecoder::State::done);
        EXPECT_EQ(output, "Wikipedia");
    }
    for (const QByteArray& bad : {QByteArray("zz\r\n"), QByteArray("3\r\nabcX\r\n"), QByteArray(2000, '1')}) {
        ChunkedDecoder decoder;
        QByteArray input = bad, output;
        EXPECT_EQ(decoder.feed(input, output), ChunkedDecoder::State::malformed) << bad.left(20).constData();
    }
}

}  // namespace
}  // namespace velmora::test
