#pragma once
// Instants in the strict internet form the app's own files use (the offline queue, the files
// shared with the widgets): "2025-01-31T14:05:00Z", UTC, whole seconds. Writing drops the
// fraction of a second; reading refuses every other form, a fraction or an offset included.
//
//   task.deadline = in.optional<InternetDate>("deadline"_L1).transform(&InternetDate::instant)…
//   out.write("createdAt"_L1, InternetDate{createdAt});
#include <QDateTime>
#include <QStringView>

#include <optional>

#include "foundation/json_coding.h"

namespace velmora {

struct InternetDate {
    QDateTime instant;
    friend bool operator==(const InternetDate&, const InternetDate&) = default;
};

// None for anything but "yyyy-MM-ddTHH:mm:ssZ" naming a real moment.
std::optional<QDateTime> tryParseInternetDate(QStringView text);
// The instant's whole seconds in that form.
QString formatInternetDate(const QDateTime& instant);

template <>
struct JsonCoder<InternetDate> {
    static InternetDate decode(JsonNode v, const JsonPath& at);
    static void encode(const InternetDate& v, JsonWriter& out);
};

// Helpers for optional fields.
inline std::optional<QDateTime> instantOf(const std::optional<InternetDate>& date) {
    return date ? std::optional<QDateTime>(date->instant) : std::nullopt;
}
inline std::optional<InternetDate> internetDate(const std::optional<QDateTime>& instant) {
    return instant ? std::optional<InternetDate>(InternetDate{*instant}) : std::nullopt;
}

}  // namespace velmora
