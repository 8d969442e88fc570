#pragma once
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

namespace velmora::test {
// Parses a JSON object literal written in a test; fails the test on malformed text.
QJsonObject jsonObject(const char* text);
QJsonValue jsonValue(const char* text);
}  // namespace velmora::test
