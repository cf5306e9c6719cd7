#pragma once

#include "Export/TranscriptExportDTO.h"

#include <QString>

namespace Corvane::DocumentLineText {

// The text of one line of the word-processor and PDF documents, which list
// markers, action items, decisions and takes the same way.

// "01:05  Label"
QString marker(const MarkerExportDTO &marker);
// "☑  Text (Assignee, 2026-01-02)"; the parentheses only when there are details.
QString actionItem(const ActionItemExportDTO &item);
// "Text (Maker)"; the maker only when it is not blank.
QString decision(const DecisionExportDTO &decision);
// "Take 02 — starts at 01:00, runs 00:30"
QString take(const TakeExportDTO &take);

} // namespace Corvane::DocumentLineText
