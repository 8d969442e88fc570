#pragma once
// Records that the application only ever reads (answers of procedures and checks) have a
// fromJson but no toJson; this lets them decode as values, list elements and embeds too.
#include <concepts>

#include "foundation/json_coding.h"

namespace velmora {

template <class T>
concept JsonDecodeOnlyRecord = !JsonRecord<T> && requires(const JsonIn& in) {
    { T::fromJson(in) } -> std::same_as<T>;
};

template <JsonDecodeOnlyRecord T>
struct JsonCoder<T> {
    static T decode(JsonNode v, const JsonPath& at) {
        if (!v.isObject()) throwTypeMismatch(at, "Dictionary", v);
        return T::fromJson(JsonIn(v, &at));
    }
};

}  // namespace velmora
