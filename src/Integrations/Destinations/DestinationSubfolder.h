#pragma once

// The one rule for the vault subfolder the user types in the settings
// ("export.destinationSubfolder"), kept by every caller that exports with it
// (the automatic export after each transcript, automation): white space and
// line breaks, then "/", are trimmed from both ends, so " /Meetings/2025/ "
// is the folder "Meetings/2025" below the vault's root. Nothing left (also a
// setting of slashes and white space only), or any "/"-separated part that is
// "..", means no subfolder: the note goes to the default folder.

#include <QString>

#include <optional>

namespace Corvane {

struct DestinationSubfolder
{
    static std::optional<QString> sanitized(const QString &setting);
};

} // namespace Corvane
