#pragma once
// Structural hashing of records: feed every stored field in declaration order.
//   size_t qHash(const TaskItem& t, size_t seed) {
//       return Hasher(seed).add(t.id).add(t.projectId).add(t.title)...result();
//   }
// An optional feeds 0 when absent, or 1 then its value; an enum feeds its raw text; a list
// feeds its count then its elements. Equal values therefore hash alike.
#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QUuid>

#include <cstring>
#include <optional>

#include "foundation/enum_table.h"

namespace velmora {

namespace hashing_detail {
// Records declare their qHash in namespace velmora, which would hide Qt's overloads for
// built-in types from an unqualified call made inside it; bring those back explicitly.
template <class T>
size_t hashOne(const T& value) {
    using ::qHash;
    return qHash(value, 0);
}
}  // namespace hashing_detail

class Hasher {
public:
    explicit Hasher(size_t seed = 0) : state_(seed) {}

    template <class T>
    Hasher& add(const T& value) {
        if constexpr (RawEnum<T>) {
            mix(hashing_detail::hashOne(rawValue(value)));
        } else if constexpr (std::is_same_v<T, double>) {
            // Both zeros hash alike, matching ==.
            const double d = value == 0.0 ? 0.0 : value;
            quint64 bits;
            std::memcpy(&bits, &d, sizeof bits);
            mix(hashing_detail::hashOne(bits));
        } else if constexpr (std::is_same_v<T, QDateTime>) {
            mix(hashing_detail::hashOne(value.isValid() ? value.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min()));
        } else {
            mix(hashing_detail::hashOne(value));
        }
        return *this;
    }
    template <class T>
    Hasher& add(const std::optional<T>& value) {
        if (!value) return addWord(0);
        addWord(1);
        return add(*value);
    }
    template <class T>
    Hasher& add(const QList<T>& list) {
        addWord(size_t(list.size()));
        for (const T& item : list) add(item);
        return *this;
    }
    Hasher& addWord(size_t word) {
        mix(word);
        return *this;
    }
    size_t result() const { return state_; }

private:
    void mix(size_t h) { state_ = QtPrivate::QHashCombine{}(state_, h); }
    size_t state_;
};

// The hash of an enumeration that hashes as its raw text (as the same text in a QString).
template <RawEnum E>
size_t rawTextHash(E value, size_t seed = 0) {
    using ::qHash;
    return qHash(QString(rawValue(value)), seed);
}

// The 64-bit FNV-1a hash (offset basis 14695981039346656037, prime 1099511628211): small,
// fixed across runs and platforms, for names of cache folders and stable picks from a list.
constexpr quint64 fnv1a64(QByteArrayView bytes) {
    quint64 hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash ^= quint64(quint8(c));
        hash *= 1099511628211ull;
    }
    return hash;
}

}  // namespace velmora
