#pragma once

// Applications that ignore a synthesised paste chord, so dictation types its
// text into them instead (character by character). Matched exactly, case
// included, against the target's application identifier; an absent
// identifier is never a member. xterm and its kin paste only the primary
// selection, never the clipboard, with any default key.

#include <QString>

#include <optional>

namespace Corvane {

struct KnownPasteRefusers
{
    static bool contains(const std::optional<QString> &applicationID);
};

} // namespace Corvane
