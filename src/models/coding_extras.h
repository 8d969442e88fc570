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
    static T decode(const QJsonValue& v, const JsonPath& at) {
        if (!v.isObject()) throwDecodeError(at, QStringLiteral("Expected to decode Dictionary but found ") + jsonTypeName(v));
        return T::fromJson(JsonIn(v.toObject(), &at));
    }
};

}  // namespace velmora
