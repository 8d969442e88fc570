#include <gtest/gtest.h>

#include "stores/autosave.h"

namespace velmora {
namespace {

TEST(AutosaveState, FailuresCompareByTheirMessage) {
    using State = Autosave::State;
    EXPECT_EQ(State::idle(), State());
    EXPECT_NE(State::saving(), State::saved());
    EXPECT_EQ(State::failed(QStringLiteral("a")), State::failed(QStringLiteral("a")));
    EXPECT_NE(State::failed(QStringLiteral("a")), State::failed(QStringLiteral("b")));
}

}  // namespace
}  // namespace velmora
