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

    // The text as a search compares it: canonically decomposed, combining
    // marks removed, then case-folded (full folding: "Résumé" and "RESUME"
    // both give "resume", "Straße" gives "strasse"). Folding both the text
    // and the query makes "contains" ignore case and diacritics. Never
    // fails; text ICU cannot process is lower-cased instead.
    static QString folded(QStringView text);
};

} // namespace Corvane
