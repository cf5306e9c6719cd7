/*
 * Turns the search text and the selected code into the rows of the language list. Both setters
 * follow the same path: ignore an unchanged value, store the new one, rebuild the rows through
 * refresh(), then emit. A choice only passes through as a signal; the selection moves when the
 * owner calls setSelectedCode().
 */
#include "Corvane/Screens/Home/LanguagePickerModel.h"

#include "Corvane/Screens/Home/LanguageCatalog.h"

namespace Corvane {

namespace {

struct PickerLanguageRow
{
    Language language;
    bool isSelected;
};

const RoleTable<PickerLanguageRow> &pickerLanguageRoles()
{
    static const RoleTable<PickerLanguageRow> table{
        {"code", [](const PickerLanguageRow &row) { return row.language.code; }},
        {"englishName", [](const PickerLanguageRow &row) { return row.language.englishName; }},
        {"nativeName", [](const PickerLanguageRow &row) { return row.language.nativeName; }},
        {"flag", [](const PickerLanguageRow &row) { return row.language.flag; }},
        {"showsEnglishName",
         [](const PickerLanguageRow &row) { return row.language.englishName != row.language.nativeName; }},
        {"isSelected", [](const PickerLanguageRow &row) { return row.isSelected; }},
        {"accessibilityHint",
         [](const PickerLanguageRow &row) {
             if (row.isSelected) {
                 //% "Currently selected"
                 return qtTrId("home.languagePicker.row.selectedHint");
             }
             //% "Select %1"
             return qtTrId("home.languagePicker.row.selectHint").arg(row.language.englishName);
         }},
    };
    return table;
}

} // namespace

LanguagePickerModel::LanguagePickerModel(QObject *parent)
    : QObject(parent)
    , m_languages(pickerLanguageRoles().names())
{
    refresh();
}

void LanguagePickerModel::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    refresh();
    // Emitted after refresh() because isEmpty() notifies through this signal too and must already
    // count the new rows.
    Q_EMIT queryChanged();
}

void LanguagePickerModel::setSelectedCode(const QString &code)
{
    if (code == m_selectedCode)
        return;
    m_selectedCode = code;
    refresh();
    Q_EMIT selectedCodeChanged();
}

void LanguagePickerModel::choose(const QString &code)
{
    // A code the catalogue does not know is dropped without a signal.
    if (LanguageCatalog::find(code))
        Q_EMIT chosen(code);
}

void LanguagePickerModel::refresh()
{
    std::vector<PickerLanguageRow> rows;
    // filtered() returns its own vector, which lives until the loop ends, so its entries can be
    // moved from without touching the catalogue.
    for (Language &language : LanguageCatalog::filtered(m_query)) {
        // Compared before the move below, which may leave language.code empty.
        const bool selected = language.code == m_selectedCode;
        rows.push_back({std::move(language), selected});
    }
    // The language code is also each row's key.
    m_languages.setRows(
        pickerLanguageRoles().rows(rows, [](const PickerLanguageRow &row) { return row.language.code; }));
}

} // namespace Corvane

#include "moc_LanguagePickerModel.cpp"
