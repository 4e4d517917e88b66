#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <ostream>

// Readable gtest output for Qt texts (found by argument-dependent lookup).
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* out) {
    *out << '"' << bytes.toStdString() << '"';
}
