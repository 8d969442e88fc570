#include "support/test_support.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace velmora::test {
QJsonObject jsonObject(const char* text) {
    QJsonParseError error;
    const auto doc = QJsonDocument::fromJson(QByteArray(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return doc.object();
}
QJsonValue jsonValue(const char* text) {
    // Wrapping lets scalars be written as literals too.
    const auto wrapped = QByteArray("[") + text + "]";
    QJsonParseError error;
    const auto doc = QJsonDocument::fromJson(wrapped, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return doc.array().at(0);
}
}  // namespace velmora::test
