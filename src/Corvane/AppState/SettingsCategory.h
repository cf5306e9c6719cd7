#pragma once

// The panes of the settings window. A category's raw value (its case name,
// case-sensitive) is what "settings.lastCategory" stores and what a screen
// asks the window to show; the window's sidebar groups the categories into
// five sections, leaves the hidden ones out and lists watched folders only
// while the "open_files_enabled" flag is on. A hidden category is still a
// category: it can be stored and its pane is shown, just never listed.

#include <QString>
#include <QStringView>

#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace Corvane {

enum class SettingsCategory {
    general,
    customisation,
    watchedFolders,
    recordMeetings,
    shortcuts,
    microphone,
    liveCaptions,
    dictation,
    localModels,
    cloudModels,
    people,
    customVocabulary,
    translation,
    ignoredSegments,
    findReplace,
    exportFolder, // raw value "export"
    integrations,
    services,
    prompts,
    search,
    advanced,
    roadmap,
    privacy,
    about,
};

enum class SettingsSection { top, audioVideo, transcription, ai, bottom };

namespace SettingsCategories {

// Every category in declaration order.
std::span<const SettingsCategory> all();
// The category whose raw value is exactly `raw`; none for any other text.
std::optional<SettingsCategory> fromRawValue(QStringView raw);
QString rawValue(SettingsCategory category);
// "settings.category." + the raw value, the text id of the sidebar label.
const char *titleKey(SettingsCategory category);
QString title(SettingsCategory category);
QString systemImage(SettingsCategory category);
SettingsSection section(SettingsCategory category);
// customisation, people and roadmap: never listed.
bool isHidden(SettingsCategory category);

// The header's text id of a section; null for top and bottom (no header).
const char *sectionTitleKey(SettingsSection section);
QString sectionTitle(SettingsSection section);
// The section's name in code ("top", "audioVideo", …).
QString sectionName(SettingsSection section);

// The sidebar: one pair per section, always five, in section order, each with
// its listed categories in declaration order (possibly none).
using SidebarSection = std::pair<SettingsSection, std::vector<SettingsCategory>>;
std::vector<SidebarSection> sidebarSections(bool openFilesEnabled);

} // namespace SettingsCategories

} // namespace Corvane
