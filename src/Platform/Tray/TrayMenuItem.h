#pragma once

// One entry of the status icon's menu: an action with a label (and an
// optional key hint shown beside it), or a separator. Identifiers are the
// caller's, unique within one menu and greater than 0 (0 is the menu itself).
// The key hint is written in QKeySequence's portable form ("Ctrl+Shift+L",
// "Ctrl+Alt+Meta+."); it only labels the entry, it does not grab the keys.

#include <QString>

namespace Corvane {

struct TrayMenuItem
{
    int id = 0;
    QString label;
    bool enabled = true;
    bool separator = false;
    QString shortcut;

    bool operator==(const TrayMenuItem &) const = default;
};

} // namespace Corvane
