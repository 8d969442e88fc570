#pragma once
// What a guest answers to an invitation. The raw value is the text stored as a guest's
// `response` and sent when the user answers.
#include "foundation/enum_table.h"

namespace velmora {

enum class InviteAnswer { accepted, tentative, declined };

// Strict: any other text is no answer.
template <>
struct EnumTable<InviteAnswer> {
    static constexpr std::array values{EnumCase{InviteAnswer::accepted, "accepted"},
                                       EnumCase{InviteAnswer::tentative, "tentative"},
                                       EnumCase{InviteAnswer::declined, "declined"}};
};

}  // namespace velmora
