#pragma once
// Shared helpers for the record tests: decode from a JSON literal, encode to an object, list
// the keys an encoding wrote, and check that encoding then decoding gives back an equal value.
#include <QJsonObject>
#include <QStringList>

#include <functional>

#include <gtest/gtest.h>

#include "foundation/json_coding.h"
#include "support/test_support.h"

namespace velmora::test {

template <class T>
T decode(const char* json) {
    return decodeJson<T>(jsonValue(json));
}

template <class T>
QJsonObject encode(const T& value) {
    JsonOut out;
    value.toJson(out);
    return out.take();
}

inline QStringList keysOf(const QJsonObject& object) {
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

inline QStringList sortedKeys(QStringList keys) {
    keys.sort();
    return keys;
}

// Both ways a record travels: through Qt's object, and as JSON text written and read directly.
template <class T>
void expectRoundTrip(const T& value) {
    const T back = decodeJson<T>(QJsonValue(encode(value)));
    EXPECT_TRUE(back == value);
    const QByteArray text = encodeJsonBytes(value);
    try {
        const T fromText = decodeJsonBytes<T>(text);
        EXPECT_TRUE(fromText == value) << text.constData();
        if constexpr (requires { qHash(value, size_t(7)); }) {
            EXPECT_EQ(qHash(fromText, 7), qHash(value, 7));
        }
    } catch (const JsonDecodeError& e) {
        ADD_FAILURE() << "the written text does not read back: " << e.what() << "\n" << text.constData();
    }
    if constexpr (requires { qHash(value, size_t(7)); }) {
        EXPECT_EQ(qHash(back, 7), qHash(value, 7));
    }
}

// One decoding case: a JSON object literal, and either the check of the decoded value or
// `fails` when the row must not decode.
template <class T>
struct DecodeCase {
    DecodeCase(const char* name, const char* json, bool fails, std::function<void(const T&)> check = nullptr)
        : name(name), json(json), fails(fails), check(std::move(check)) {}
    const char* name;
    const char* json;
    bool fails;
    std::function<void(const T&)> check;
};

template <class T>
void runDecodeCases(const std::vector<DecodeCase<T>>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fails) {
            EXPECT_THROW(decode<T>(c.json), JsonDecodeError);
        } else {
            try {
                const T value = decode<T>(c.json);
                if (c.check) c.check(value);
            } catch (const JsonDecodeError& e) {
                ADD_FAILURE() << "unexpected decode error: " << e.what();
            }
        }
    }
}

inline QUuid uuid(const char* text) { return QUuid::fromString(QLatin1StringView(text)); }

}  // namespace velmora::test
