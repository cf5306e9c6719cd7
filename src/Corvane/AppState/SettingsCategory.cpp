/*
 * Answers questions about settings categories from one static table with a row per category.
 * Lookups by category index the table with the enum's value, while the lookup by text and the
 * sidebar scan it from the top. Row order therefore matters twice: it must equal the enum's order
 * for indexing, and it is the order in which the sidebar lists categories within a section.
 * Section names and headers come from switches instead.
 */
#include "Corvane/AppState/SettingsCategory.h"

#include <QCoreApplication>

#include <array>

namespace Corvane {

namespace {

// One category's fixed data. The pointers refer to string literals, so they stay valid for the
// whole run.
struct Row
{
    SettingsCategory category;
    const char *raw;
    // Only the text id is stored; title() looks the translation up at each call, so the static
    // table does not freeze a language.
    const char *titleKey;
    const char *symbol;
    SettingsSection section;
    bool hidden;
};

using C = SettingsCategory;
using S = SettingsSection;

// In declaration order; read top to bottom, the sections follow each other.
const std::array<Row, 24> &table()
{
    // The size is fixed at 24: a surplus row does not compile, but a forgotten one would leave a
    // zero-filled row with null strings at the end. A new category needs its enumerator and its
    // row at the same position, and the size raised here and in categories().
    static const std::array<Row, 24> rows{{
        //% "General"
        {C::general, "general", QT_TRID_NOOP("settings.category.general"), "gearshape", S::top, false},
        //% "Customisation"
        {C::customisation, "customisation", QT_TRID_NOOP("settings.category.customisation"), "paintbrush", S::top,
         true},
        //% "Watched Folders"
        {C::watchedFolders, "watchedFolders", QT_TRID_NOOP("settings.category.watchedFolders"),
         "folder.badge.gearshape", S::top, false},
        //% "Record Meetings"
        {C::recordMeetings, "recordMeetings", QT_TRID_NOOP("settings.category.recordMeetings"), "video.circle", S::top,
         false},
        //% "Shortcuts"
        {C::shortcuts, "shortcuts", QT_TRID_NOOP("settings.category.shortcuts"), "command", S::top, false},
        //% "Microphone"
        {C::microphone, "microphone", QT_TRID_NOOP("settings.category.microphone"), "mic", S::audioVideo, false},
        //% "Live Captions"
        {C::liveCaptions, "liveCaptions", QT_TRID_NOOP("settings.category.liveCaptions"), "captions.bubble",
         S::audioVideo, false},
        //% "Dictation"
        {C::dictation, "dictation", QT_TRID_NOOP("settings.category.dictation"), "keyboard.badge.ellipsis",
         S::audioVideo, false},
        //% "Local Models"
        {C::localModels, "localModels", QT_TRID_NOOP("settings.category.localModels"), "cpu", S::transcription, false},
        //% "Cloud Models"
        {C::cloudModels, "cloudModels", QT_TRID_NOOP("settings.category.cloudModels"), "cloud", S::transcription,
         false},
        //% "People"
        {C::people, "people", QT_TRID_NOOP("settings.category.people"), "person.2", S::transcription, true},
        //% "Custom Vocabulary"
        {C::customVocabulary, "customVocabulary", QT_TRID_NOOP("settings.category.customVocabulary"),
         "character.book.closed", S::transcription, false},
        //% "Translation"
        {C::translation, "translation", QT_TRID_NOOP("settings.category.translation"), "character.bubble",
         S::transcription, false},
        //% "Ignored Segments"
        {C::ignoredSegments, "ignoredSegments", QT_TRID_NOOP("settings.category.ignoredSegments"), "speaker.slash",
         S::transcription, false},
        //% "Find & Replace"
        {C::findReplace, "findReplace", QT_TRID_NOOP("settings.category.findReplace"), "magnifyingglass",
         S::transcription, false},
        //% "Export"
        {C::exportFolder, "export", QT_TRID_NOOP("settings.category.export"), "square.and.arrow.up", S::transcription,
         false},
        //% "Integrations"
        {C::integrations, "integrations", QT_TRID_NOOP("settings.category.integrations"), "puzzlepiece.extension",
         S::transcription, false},
        //% "Services"
        {C::services, "services", QT_TRID_NOOP("settings.category.services"), "bolt.horizontal.circle", S::ai, false},
        //% "Prompts"
        {C::prompts, "prompts", QT_TRID_NOOP("settings.category.prompts"), "text.bubble", S::ai, false},
        //% "Search"
        {C::search, "search", QT_TRID_NOOP("settings.category.search"), "magnifyingglass.circle", S::ai, false},
        //% "Advanced"
        {C::advanced, "advanced", QT_TRID_NOOP("settings.category.advanced"), "slider.horizontal.3", S::bottom, false},
        //% "Roadmap"
        {C::roadmap, "roadmap", QT_TRID_NOOP("settings.category.roadmap"), "map", S::bottom, true},
        //% "Privacy"
        {C::privacy, "privacy", QT_TRID_NOOP("settings.category.privacy"), "lock.shield", S::bottom, false},
        //% "About"
        {C::about, "about", QT_TRID_NOOP("settings.category.about"), "info.circle", S::bottom, false},
    }};
    return rows;
}

const Row &rowOf(SettingsCategory category)
{
    // There is no search and no range check: exportFolder has the value 15 and reads the sixteenth
    // row. A row out of place would silently give a category another one's title and symbol.
    return table()[static_cast<size_t>(category)];
}

const std::array<SettingsCategory, 24> &categories()
{
    // Built from the table on the first call, so the two cannot differ in order. Being static, it
    // also backs the span that all() returns for as long as the program runs.
    static const std::array<SettingsCategory, 24> all = [] {
        std::array<SettingsCategory, 24> list{};
        for (size_t i = 0; i < list.size(); ++i)
            list[i] = table()[i].category;
        return list;
    }();
    return all;
}

} // namespace

std::span<const SettingsCategory> SettingsCategories::all()
{
    return categories();
}

std::optional<SettingsCategory> SettingsCategories::fromRawValue(QStringView raw)
{
    for (const Row &row : table()) {
        // The comparison is exact, including case: "export" finds exportFolder, whereas "Export"
        // and "exportFolder" find nothing.
        if (raw == QLatin1String(row.raw))
            return row.category;
    }
    return std::nullopt;
}

QString SettingsCategories::rawValue(SettingsCategory category)
{
    return QString::fromLatin1(rowOf(category).raw);
}

const char *SettingsCategories::titleKey(SettingsCategory category)
{
    return rowOf(category).titleKey;
}

QString SettingsCategories::title(SettingsCategory category)
{
    // qtTrId() returns the id itself when no translation is found, so the label would then read
    // "settings.category.general".
    return qtTrId(titleKey(category));
}

QString SettingsCategories::systemImage(SettingsCategory category)
{
    return QString::fromLatin1(rowOf(category).symbol);
}

SettingsSection SettingsCategories::section(SettingsCategory category)
{
    return rowOf(category).section;
}

bool SettingsCategories::isHidden(SettingsCategory category)
{
    return rowOf(category).hidden;
}

const char *SettingsCategories::sectionTitleKey(SettingsSection section)
{
    switch (section) {
    case S::audioVideo:
        //% "Audio & Video"
        return QT_TRID_NOOP("settings.section.audioVideo");
    case S::transcription:
        //% "Transcription"
        return QT_TRID_NOOP("settings.section.transcription");
    case S::ai:
        //% "AI"
        return QT_TRID_NOOP("settings.section.ai");
    case S::top:
    case S::bottom:
        break;
    }
    // Reached for the two sections without a header; a caller must test for null before
    // translating, as sectionTitle() does.
    return nullptr;
}

QString SettingsCategories::sectionTitle(SettingsSection section)
{
    const char *key = sectionTitleKey(section);
    return key ? qtTrId(key) : QString();
}

QString SettingsCategories::sectionName(SettingsSection section)
{
    switch (section) {
    case S::top:
        return QStringLiteral("top");
    case S::audioVideo:
        return QStringLiteral("audioVideo");
    case S::transcription:
        return QStringLiteral("transcription");
    case S::ai:
        return QStringLiteral("ai");
    case S::bottom:
        break;
    }
    // Stands after the switch so that every path returns a value; bottom breaks out to here.
    return QStringLiteral("bottom");
}

std::vector<SettingsCategories::SidebarSection> SettingsCategories::sidebarSections(bool openFilesEnabled)
{
    std::vector<SidebarSection> result;
    result.reserve(5);
    // The order of the sections comes from this list, not from the table, and a section that keeps
    // no category still gets its pair.
    for (SettingsSection section : {S::top, S::audioVideo, S::transcription, S::ai, S::bottom}) {
        std::vector<SettingsCategory> kept;
        for (const Row &row : table()) {
            if (row.section != section || row.hidden)
                continue;
            // With the flag off, the top section holds general, recordMeetings and shortcuts; with
            // it on, watchedFolders comes between the first two.
            if (row.category == C::watchedFolders && !openFilesEnabled)
                continue;
            kept.push_back(row.category);
        }
        result.emplace_back(section, std::move(kept));
    }
    return result;
}

} // namespace Corvane
