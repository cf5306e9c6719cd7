#pragma once

// GoogleTest prints QString values as their text (UTF-8, quoted) instead of
// a list of 2-byte objects; lists of strings follow element by element.
// Include it in a test file whose failures compare strings.

#include <QString>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
