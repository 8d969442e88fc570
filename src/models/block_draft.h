#pragma once
// What a block drawn on the calendar grid can become. The calendar's drawing code owns the
// draft itself; the sentence readers only need the kind, as a key and as an answer.
#include <array>

#include "foundation/enum_table.h"

namespace velmora::BlockDraft {

enum class Kind { task, event, slot };

}  // namespace velmora::BlockDraft

namespace velmora {
template <>
struct EnumTable<BlockDraft::Kind> {
    static constexpr std::array values{EnumCase{BlockDraft::Kind::task, "task"},
                                       EnumCase{BlockDraft::Kind::event, "event"},
                                       EnumCase{BlockDraft::Kind::slot, "slot"}};
};
}  // namespace velmora
