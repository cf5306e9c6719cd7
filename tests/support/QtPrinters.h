#pragma once

// GoogleTest prints QString values as their text (UTF-8, quoted) instead of
// a list of 2-byte objects; lists of strings follow element by element;
// points, sizes and rectangles as "x,y", "w×h" and "x,y w×h". Include it in a
// test file whose failures compare these.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QPoint &point, std::ostream *out)
{
    *out << point.x() << ',' << point.y();
}

inline void PrintTo(const QSize &size, std::ostream *out)
{
    *out << size.width() << "×" << size.height();
}

inline void PrintTo(const QRect &rect, std::ostream *out)
{
    *out << rect.x() << ',' << rect.y() << ' ' << rect.width() << "×" << rect.height();
}
