// The ordered stream: values pushed while the reader waits all arrive, in order, and closing
// wakes a waiting reader with the end.
#include <gtest/gtest.h>

#include "backend/async_stream.h"
#include "support/async_runner.h"

namespace velmora {
namespace {

TEST(AsyncStream, ValuesPushedTogetherWhileTheReaderWaitsArriveInOrder) {
    auto [writer, stream] = makeAsyncStream<int>();
    auto first = test::start(stream.next());
    EXPECT_FALSE(first->done);
    writer.push(1);
    writer.push(2);
    writer.push(3);
    test::drain();
    ASSERT_TRUE(first->done);
    EXPECT_EQ(first->value, std::make_optional(std::optional(1)));
    EXPECT_EQ(test::finish(stream.next()), std::optional(2));
    EXPECT_EQ(test::finish(stream.next()), std::optional(3));

    auto last = test::start(stream.next());
    writer.close();
    writer.close();
    test::drain();
    ASSERT_TRUE(last->done);
    EXPECT_EQ(last->value, std::make_optional(std::optional<int>()));
    EXPECT_FALSE(writer.push(4));
}

}  // namespace
}  // namespace velmora
