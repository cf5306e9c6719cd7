#pragma once

// Where the Markdown auto-export reports the note it wrote. The hook is built
// before the pipeline that owns its chain, so it reports through this slot;
// once the pipeline exists its builder sets `target` (holding the pipeline
// weakly). A report made while no target is set is dropped. Main thread only.

#include <QUrl>

#include <functional>

namespace Corvane {

class AutoExportDestinationSlot
{
public:
    std::function<void(const QUrl &)> target;

    // The callback handed to the hook.
    void report(const QUrl &note) const
    {
        if (target)
            target(note);
    }
};

} // namespace Corvane
