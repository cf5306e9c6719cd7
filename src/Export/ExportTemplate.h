#pragma once

#include "Export/TranscriptExportDTO.h"

#include <QString>

namespace Corvane {

// {{placeholder}} templates for Markdown notes.
class ExportTemplate
{
public:
    static const QString &defaultTemplate();

    // Replaces every {{ name }} that names a known placeholder; unknown ones
    // stay exactly as written and inserted values are never expanded again.
    // Placeholders inside a leading "---" front-matter block are written as
    // YAML-safe scalars so the block always parses. Never fails.
    static QString render(const QString &templateText, const TranscriptExportDTO &dto);
};

} // namespace Corvane
