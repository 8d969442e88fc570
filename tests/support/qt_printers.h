#pragma once
// Readable failure output for Qt values. Qt's types live in the global namespace, where gtest
// looks for their printers; every test header that wants them includes this one.
#include <QDateTime>
#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QDateTime& date, std::ostream* out) { *out << date.toString(Qt::ISODateWithMs).toStdString(); }
