#pragma once

// The two choices the command editor shows as pickers. A stored command holds
// the structured value (OutputBehavior, WorkingDirectory); the editor holds a
// kind plus the text fields of every kind, so switching back and forth never
// loses what the user typed.

#include "Platform/RawEnum.h"

namespace Corvane {

enum class OutputBehaviorKind { discardStdout, appendToLog, writeToWikiPage };
CORVANE_RAW_ENUM_NAMES(OutputBehaviorKind, discardStdout, appendToLog, writeToWikiPage)

enum class WorkingDirectoryKind { vaultRoot, homeDirectory, custom };
CORVANE_RAW_ENUM_NAMES(WorkingDirectoryKind, vaultRoot, homeDirectory, custom)

} // namespace Corvane
