#pragma once

// The languages a transcription can be asked for: automatic detection first
// ("auto"), then 99 languages in the order of their English names, each with
// its code, English name, own name and a flag (a country's, or the globe).
// filtered() is the language picker's search: the trimmed query contained in
// the English name, else the own name, else the code, ignoring case and
// diacritics ("espanol" finds Español), in catalogue order.

#include <QString>

#include <vector>

namespace Corvane {

struct Language
{
    QString code;
    QString englishName;
    QString nativeName;
    QString flag;

    bool operator==(const Language &) const = default;
};

namespace LanguageCatalog {
const std::vector<Language> &all();
std::vector<Language> filtered(const QString &query);
// The entry of `code`; null when the code names none.
const Language *find(const QString &code);
} // namespace LanguageCatalog

} // namespace Corvane
