#pragma once

// The settings the transcript pipeline reads, afresh at every run.

#include "Platform/SettingKey.h"

namespace Corvane {

struct PipelineSettings
{
    // The language every entry asks the engine for when its caller names
    // none (a code such as "de"); empty means English.
    static inline const SettingKey<QString> transcriptionLanguage{"transcription.language"};
    // Mark the user's own voice as "You" after diarization. Only a stored
    // Boolean false turns it off.
    static inline const SettingKey<bool> autoDetectYou{"speakers.autoDetectYou", true};
    // Keep dictations in the library.
    static inline const SettingKey<bool> dictationHistoryEnabled{"dictation.enableHistory", true};
    // "all", "lastN:<n>" or "lastDays:<n>"; absent keeps the newest 50, and a
    // stored value that is no policy deletes nothing (the pane shows 50).
    static inline const SettingKey<QString> dictationRetentionPolicy{"dictation.retention.policy"};

    // The hooks after a save.
    // Write every new transcript as a Markdown note into the vault.
    static inline const SettingKey<bool> autoExportEnabled{"autoExport.enabled", false};
    // The vault subfolder of automatic exports; empty means the default folder.
    static inline const SettingKey<QString> exportDestinationSubfolder{"export.destinationSubfolder"};
    // Write the source page beside each exported note.
    static inline const SettingKey<bool> autoExportCreateSourcePage{"autoExport.createSourcePage", true};
    // Also create a page in the connected Notion database.
    static inline const SettingKey<bool> autoExportNotionEnabled{"autoExport.notion.enabled", false};
    // Ask the summary provider for a summary, action items and decisions.
    static inline const SettingKey<bool> summaryAutoGenerate{"ai.summary.autoGenerate", true};
    // Add every new transcript's segments to the semantic-search index.
    static inline const SettingKey<bool> embeddingAutoIndex{"ai.embedding.autoIndex", true};
};

} // namespace Corvane
