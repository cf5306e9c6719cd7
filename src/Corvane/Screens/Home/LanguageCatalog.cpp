/*
 * Holds a fixed table of languages as UTF-16 literals and serves it as Language values: the whole
 * list, a text search over it, and a lookup by exact code. The table is converted once, on the
 * first call to all(), and both filtered() and find() read that one shared list, so no setup call
 * is needed. Results follow table order, which puts "auto" first and then sorts by English name.
 * The list is const after it is built; filtered() hands out copies, while all() and find() expose
 * the shared elements themselves.
 */
#include "Corvane/Screens/Home/LanguageCatalog.h"

#include "Platform/Text/UnicodeText.h"

#include <array>

namespace Corvane::LanguageCatalog {

namespace {

// One table row, made only of pointers to string literals so that the whole table can be
// constexpr. The array size is written out as 100: one row too many fails to compile, but one too
// few leaves a last row of null pointers without an error, so change the number together with the
// rows.
struct Entry
{
    // The key that find() compares exactly and filtered() also searches. Keep it unique, because
    // find() stops at the first match and a second row with the same code could never be found.
    const char16_t *code;
    const char16_t *englishName;
    const char16_t *nativeName;
    // Either a pair of regional indicator symbols, which fonts draw as one flag (U+1F1FF U+1F1E6
    // spells ZA), or the globe U+1F310 in rows without a country flag. filtered() does not search
    // it.
    const char16_t *flag;
};

// clang-format off
constexpr std::array<Entry, 100> kEntries{{
    {u"auto", u"Auto-Detect", u"Auto-Detect", u"\U0001F310"},
    {u"af", u"Afrikaans", u"Afrikaans", u"\U0001F1FF\U0001F1E6"},
    {u"sq", u"Albanian", u"Shqip", u"\U0001F1E6\U0001F1F1"},
    {u"am", u"Amharic", u"አማርኛ", u"\U0001F1EA\U0001F1F9"},
    {u"ar", u"Arabic", u"العربية", u"\U0001F1F8\U0001F1E6"},
    {u"hy", u"Armenian", u"Հայերեն", u"\U0001F1E6\U0001F1F2"},
    {u"as", u"Assamese", u"অসমীয়া", u"\U0001F1EE\U0001F1F3"},
    {u"az", u"Azerbaijani", u"Azərbaycan", u"\U0001F1E6\U0001F1FF"},
    {u"ba", u"Bashkir", u"Башҡортса", u"\U0001F310"},
    {u"eu", u"Basque", u"Euskara", u"\U0001F310"},
    {u"be", u"Belarusian", u"Беларуская", u"\U0001F1E7\U0001F1FE"},
    {u"bn", u"Bengali", u"বাংলা", u"\U0001F1E7\U0001F1E9"},
    {u"bs", u"Bosnian", u"Bosanski", u"\U0001F1E7\U0001F1E6"},
    {u"br", u"Breton", u"Brezhoneg", u"\U0001F310"},
    {u"bg", u"Bulgarian", u"Български", u"\U0001F1E7\U0001F1EC"},
    {u"ca", u"Catalan", u"Català", u"\U0001F310"},
    {u"zh", u"Chinese", u"中文", u"\U0001F1E8\U0001F1F3"},
    {u"hr", u"Croatian", u"Hrvatski", u"\U0001F1ED\U0001F1F7"},
    {u"cs", u"Czech", u"Čeština", u"\U0001F1E8\U0001F1FF"},
    {u"da", u"Danish", u"Dansk", u"\U0001F1E9\U0001F1F0"},
    {u"nl", u"Dutch", u"Nederlands", u"\U0001F1F3\U0001F1F1"},
    {u"en", u"English", u"English", u"\U0001F1FA\U0001F1F8"},
    {u"et", u"Estonian", u"Eesti", u"\U0001F1EA\U0001F1EA"},
    {u"fo", u"Faroese", u"Føroyskt", u"\U0001F1EB\U0001F1F4"},
    {u"fi", u"Finnish", u"Suomi", u"\U0001F1EB\U0001F1EE"},
    {u"fr", u"French", u"Français", u"\U0001F1EB\U0001F1F7"},
    {u"gl", u"Galician", u"Galego", u"\U0001F310"},
    {u"ka", u"Georgian", u"ქართული", u"\U0001F1EC\U0001F1EA"},
    {u"de", u"German", u"Deutsch", u"\U0001F1E9\U0001F1EA"},
    {u"el", u"Greek", u"Ελληνικά", u"\U0001F1EC\U0001F1F7"},
    {u"gu", u"Gujarati", u"ગુજરાતી", u"\U0001F1EE\U0001F1F3"},
    {u"ht", u"Haitian Creole", u"Kreyòl Ayisyen", u"\U0001F1ED\U0001F1F9"},
    {u"ha", u"Hausa", u"Hausa", u"\U0001F1F3\U0001F1EC"},
    {u"haw", u"Hawaiian", u"ʻŌlelo Hawaiʻi", u"\U0001F310"},
    {u"he", u"Hebrew", u"עברית", u"\U0001F1EE\U0001F1F1"},
    {u"hi", u"Hindi", u"हिन्दी", u"\U0001F1EE\U0001F1F3"},
    {u"hu", u"Hungarian", u"Magyar", u"\U0001F1ED\U0001F1FA"},
    {u"is", u"Icelandic", u"Íslenska", u"\U0001F1EE\U0001F1F8"},
    {u"id", u"Indonesian", u"Bahasa Indonesia", u"\U0001F1EE\U0001F1E9"},
    {u"it", u"Italian", u"Italiano", u"\U0001F1EE\U0001F1F9"},
    {u"ja", u"Japanese", u"日本語", u"\U0001F1EF\U0001F1F5"},
    {u"jv", u"Javanese", u"Basa Jawa", u"\U0001F1EE\U0001F1E9"},
    {u"kn", u"Kannada", u"ಕನ್ನಡ", u"\U0001F1EE\U0001F1F3"},
    {u"kk", u"Kazakh", u"Қазақ", u"\U0001F1F0\U0001F1FF"},
    {u"km", u"Khmer", u"ខ្មែរ", u"\U0001F1F0\U0001F1ED"},
    {u"ko", u"Korean", u"한국어", u"\U0001F1F0\U0001F1F7"},
    {u"lo", u"Lao", u"ລາວ", u"\U0001F1F1\U0001F1E6"},
    {u"la", u"Latin", u"Latina", u"\U0001F310"},
    {u"lv", u"Latvian", u"Latviešu", u"\U0001F1F1\U0001F1FB"},
    {u"ln", u"Lingala", u"Lingála", u"\U0001F1E8\U0001F1E9"},
    {u"lt", u"Lithuanian", u"Lietuvių", u"\U0001F1F1\U0001F1F9"},
    {u"lb", u"Luxembourgish", u"Lëtzebuergesch", u"\U0001F1F1\U0001F1FA"},
    {u"mk", u"Macedonian", u"Македонски", u"\U0001F1F2\U0001F1F0"},
    {u"mg", u"Malagasy", u"Malagasy", u"\U0001F1F2\U0001F1EC"},
    {u"ms", u"Malay", u"Bahasa Melayu", u"\U0001F1F2\U0001F1FE"},
    {u"ml", u"Malayalam", u"മലയാളം", u"\U0001F1EE\U0001F1F3"},
    {u"mt", u"Maltese", u"Malti", u"\U0001F1F2\U0001F1F9"},
    {u"mi", u"Maori", u"Māori", u"\U0001F1F3\U0001F1FF"},
    {u"mr", u"Marathi", u"मराठी", u"\U0001F1EE\U0001F1F3"},
    {u"mn", u"Mongolian", u"Монгол", u"\U0001F1F2\U0001F1F3"},
    {u"my", u"Myanmar", u"မြန်မာ", u"\U0001F1F2\U0001F1F2"},
    {u"ne", u"Nepali", u"नेपाली", u"\U0001F1F3\U0001F1F5"},
    {u"no", u"Norwegian", u"Norsk", u"\U0001F1F3\U0001F1F4"},
    {u"nn", u"Nynorsk", u"Nynorsk", u"\U0001F1F3\U0001F1F4"},
    {u"oc", u"Occitan", u"Occitan", u"\U0001F310"},
    {u"ps", u"Pashto", u"پښتو", u"\U0001F1E6\U0001F1EB"},
    {u"fa", u"Persian", u"فارسی", u"\U0001F1EE\U0001F1F7"},
    {u"pl", u"Polish", u"Polski", u"\U0001F1F5\U0001F1F1"},
    {u"pt", u"Portuguese", u"Português", u"\U0001F1F5\U0001F1F9"},
    {u"pa", u"Punjabi", u"ਪੰਜਾਬੀ", u"\U0001F1EE\U0001F1F3"},
    {u"ro", u"Romanian", u"Română", u"\U0001F1F7\U0001F1F4"},
    {u"ru", u"Russian", u"Русский", u"\U0001F1F7\U0001F1FA"},
    {u"sa", u"Sanskrit", u"संस्कृतम्", u"\U0001F310"},
    {u"sr", u"Serbian", u"Српски", u"\U0001F1F7\U0001F1F8"},
    {u"sn", u"Shona", u"chiShona", u"\U0001F1FF\U0001F1FC"},
    {u"sd", u"Sindhi", u"سنڌي", u"\U0001F1F5\U0001F1F0"},
    {u"si", u"Sinhala", u"සිංහල", u"\U0001F1F1\U0001F1F0"},
    {u"sk", u"Slovak", u"Slovenčina", u"\U0001F1F8\U0001F1F0"},
    {u"sl", u"Slovenian", u"Slovenščina", u"\U0001F1F8\U0001F1EE"},
    {u"so", u"Somali", u"Soomaali", u"\U0001F1F8\U0001F1F4"},
    {u"es", u"Spanish", u"Español", u"\U0001F1EA\U0001F1F8"},
    {u"su", u"Sundanese", u"Basa Sunda", u"\U0001F1EE\U0001F1E9"},
    {u"sw", u"Swahili", u"Kiswahili", u"\U0001F1F0\U0001F1EA"},
    {u"sv", u"Swedish", u"Svenska", u"\U0001F1F8\U0001F1EA"},
    {u"tl", u"Tagalog", u"Tagalog", u"\U0001F1F5\U0001F1ED"},
    {u"tg", u"Tajik", u"Тоҷикӣ", u"\U0001F1F9\U0001F1EF"},
    {u"ta", u"Tamil", u"தமிழ்", u"\U0001F1EE\U0001F1F3"},
    {u"tt", u"Tatar", u"Татарча", u"\U0001F310"},
    {u"te", u"Telugu", u"తెలుగు", u"\U0001F1EE\U0001F1F3"},
    {u"th", u"Thai", u"ไทย", u"\U0001F1F9\U0001F1ED"},
    {u"bo", u"Tibetan", u"བོད་སྐད་", u"\U0001F310"},
    {u"tr", u"Turkish", u"Türkçe", u"\U0001F1F9\U0001F1F7"},
    {u"tk", u"Turkmen", u"Türkmen", u"\U0001F1F9\U0001F1F2"},
    {u"uk", u"Ukrainian", u"Українська", u"\U0001F1FA\U0001F1E6"},
    {u"ur", u"Urdu", u"اردو", u"\U0001F1F5\U0001F1F0"},
    {u"uz", u"Uzbek", u"Oʻzbek", u"\U0001F1FA\U0001F1FF"},
    {u"vi", u"Vietnamese", u"Tiếng Việt", u"\U0001F1FB\U0001F1F3"},
    {u"cy", u"Welsh", u"Cymraeg", u"\U0001F310"},
    {u"yi", u"Yiddish", u"ייִדיש", u"\U0001F310"},
    {u"yo", u"Yoruba", u"Yorùbá", u"\U0001F1F3\U0001F1EC"},
}};
// clang-format on

} // namespace

// Returns a reference to a list that lives until static destruction, so callers may keep
// references and pointers to its elements.
const std::vector<Language> &all()
{
    // A function-local static is initialised on first use, and the language guarantees this
    // happens once even if several threads arrive together. Building it in a lambda lets the
    // finished vector be const, which keeps the pointers from find() valid.
    static const std::vector<Language> languages = [] {
        std::vector<Language> list;
        list.reserve(kEntries.size());
        for (const Entry &entry : kEntries) {
            // The values are matched to the members of Language by position. Code and both names
            // are all QString, so swapping them here would still compile and put text in the wrong
            // field.
            list.push_back({QString::fromUtf16(entry.code), QString::fromUtf16(entry.englishName),
                            QString::fromUtf16(entry.nativeName), QString::fromUtf16(entry.flag)});
        }
        return list;
    }();
    return languages;
}

// Finds the languages whose English name, native name or code contains the query anywhere, not
// just at the start. For example, "zh" gives Breton, through "Brezhoneg", before Chinese, whose
// code it is, because matches keep table order and are not ranked.
std::vector<Language> filtered(const QString &query)
{
    // The query goes through the same folding as each field below; folding only one side would
    // make equal text miss. Trimming comes first so that stray spaces around the query do not
    // prevent a match.
    const QString needle = UnicodeText::folded(query.trimmed());
    // A blank query means no filter, so the caller gets a copy of the full list, "auto" included.
    if (needle.isEmpty())
        return all();
    std::vector<Language> matches;
    for (const Language &language : all()) {
        for (const QString *field : {&language.englishName, &language.nativeName, &language.code}) {
            if (UnicodeText::folded(*field).contains(needle)) {
                matches.push_back(language);
                // Leaves only the loop over the fields, so a language that matches in several of
                // them, such as Afrikaans with the same English and native name, is added once.
                break;
            }
        }
    }
    return matches;
}

// Looks a code up by exact, case-sensitive comparison, without the trimming or folding of
// filtered(): "en" finds English, "EN" finds nothing. The pointer refers to an element of the
// shared list, so the caller must not delete it.
const Language *find(const QString &code)
{
    for (const Language &language : all()) {
        if (language.code == code)
            return &language;
    }
    // An unknown or empty code ends here, so callers must check for null before using the result.
    return nullptr;
}

} // namespace Corvane::LanguageCatalog
