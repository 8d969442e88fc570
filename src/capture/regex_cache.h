#pragma once
// Compiled regular expressions shared by the whole process: each pattern is compiled once, on
// first use, and handed out to any thread afterwards.
#include <QRegularExpression>
#include <QString>

#include <optional>

namespace velmora::Rx {

class Cache {
public:
    // None when the pattern does not compile.
    static std::optional<QRegularExpression> regex(const QString& pattern,
                                                   QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption);
};

}  // namespace velmora::Rx
