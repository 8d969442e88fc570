#pragma once
// What every fuzz target shares. A target is one file:
//
//   #include "fuzz_support.h"
//   VELMORA_FUZZ_TARGET(bytes) {
//       const auto link = DeepLink::fromUrl(QUrl(QString::fromUtf8(bytes)));
//       if (link) fuzz::check(DeepLink::fromUrl(link->url()) == link, "a link reads back as itself");
//   }
//
// and a record read from bytes is one line: VELMORA_FUZZ_RECORD(QList<TaskItem>).
//
// Every target runs inside a QCoreApplication, on a clock stopped at a fixed moment and with a
// sequence of ids, so an input always does the same thing; Qt's own messages are dropped.
// A property that does not hold aborts through fuzz::check, naming it, and libFuzzer keeps the
// input as a crash.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>

#include "foundation/json_coding.h"

namespace velmora::fuzz {

// The moment the process clock stands at (a Wednesday, 10:00 in Rome).
QDateTime fixedNow();

// Whether the text holds a Unicode noncharacter (U+FFFF, U+BFFFF, …): Qt 6.4's QUrl does not
// write those back as they came (one beyond the first plane even becomes a lone surrogate), so
// no URL carries them. Targets leave such text out of their URL round trips.
bool hasNoncharacter(const QString& text);

// Aborts with the property's description and the values that broke it.
[[noreturn]] void fail(const char* property, const QString& detail = {});
inline void check(bool holds, const char* property, const QString& detail = {}) {
    if (!holds) fail(property, detail);
}

// Whether equal values of T must hash alike. Qt declares qHash for every QList, whose body
// then fails for elements without one: a list is judged by its elements.
template <class T>
constexpr bool hashable = requires(const T& value) { qHash(value, size_t(0)); };
template <class T>
constexpr bool hashable<QList<T>> = hashable<T>;

// Decodes T from the bytes; when that succeeds, encoding it and decoding the encoding gives
// the same value (and the same hash), and encoding again gives the same bytes.
template <class T>
void checkRecordRoundTrip(const QByteArray& bytes) {
    T value;
    try {
        value = decodeJsonBytes<T>(bytes);
    } catch (const JsonDecodeError&) {
        return;
    }
    const QByteArray encoded = encodeJsonBytes(value);
    T again;
    try {
        again = decodeJsonBytes<T>(encoded);
    } catch (const JsonDecodeError& e) {
        fail("what was written reads back", QString::fromUtf8(encoded) + u'\n' + QString::fromUtf8(e.what()));
    }
    check(again == value, "decode(encode(x)) == x", QString::fromUtf8(encoded));
    if constexpr (hashable<T>)
        check(qHash(again, 0) == qHash(value, 0), "equal values hash alike", QString::fromUtf8(encoded));
    check(encodeJsonBytes(again) == encoded, "encoding is stable", QString::fromUtf8(encoded));
}

}  // namespace velmora::fuzz

#define VELMORA_FUZZ_TARGET(bytes)                                                     \
    static void velmoraFuzzOne(const QByteArray& bytes);                               \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) { \
        velmoraFuzzOne(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))); \
        return 0;                                                                      \
    }                                                                                  \
    static void velmoraFuzzOne(const QByteArray& bytes)

#define VELMORA_FUZZ_RECORD(...) \
    VELMORA_FUZZ_TARGET(bytes) { velmora::fuzz::checkRecordRoundTrip<__VA_ARGS__>(bytes); }
