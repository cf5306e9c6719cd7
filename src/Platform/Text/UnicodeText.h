#pragma once

#include <QString>
#include <QStringView>

namespace Corvane {

// Measures of text as people read it.
class UnicodeText
{
public:
    // The number of user-perceived characters (extended grapheme clusters):
    // "é" written as e + combining accent counts once, so does an emoji made
    // of several code points joined by zero-width joiners. Never fails;
    // unpaired surrogates count as one character each.
    static qsizetype graphemeCount(QStringView text);
    // The first `count` user-perceived characters of the text (all of it when
    // it has fewer); never splits a character.
    static QString prefix(QStringView text, qsizetype count);
};

} // namespace Corvane
