#pragma once

// The people of the transcript tab: the speakers of the shown transcript
// by name, each with how many segments it speaks (the speakers popover, the
// inspector's People section, the speaker menus), and their names and
// colours edited through the transcript edit service. A name or colour is
// trimmed and saved only when it changes; a failed save is the page's to
// show. Renaming the speaker that stands for the user ("You") to another
// name is reported as a correction of the automatic labelling; a rename
// from the popover is reported whether or not it changed the name.

#include "Corvane/Screens/Reading/TranscriptBlocks.h"
#include "Corvane/TranscriptEditing/TranscriptEditService.h"
#include "Platform/Analytics/AnalyticsValue.h"
#include "Platform/ViewModel/RowListModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

namespace Corvane {

class TranscriptSpeakers : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the transcript page's view model")
    // speakerId, name, color (shown), storedColor, segmentCount.
    Q_PROPERTY(Corvane::RowListModel *rows READ rows CONSTANT FINAL)

public:
    struct Hooks
    {
        // Whether an edit is kept; a failed one is shown by the page.
        std::function<bool(const TranscriptEdit &edit)> kept;
        // Reports an event of the page (nothing without analytics).
        std::function<void(const QString &event, const AnalyticsProperties &properties)> report;
    };

    TranscriptSpeakers(TranscriptEditService &edits, Hooks hooks, QObject *parent = nullptr);

    // Shows the speakers of `source`; the speakers in the order shown.
    std::vector<BlockSpeaker> show(const BlockSource &source);

    RowListModel *rows() { return &m_rows; }

    // A trimmed, non-empty name that differs from the current one is saved.
    Q_INVOKABLE bool rename(const QString &speakerId, const QString &name);
    // A trimmed, non-empty colour text that differs from the current one is
    // saved as it is.
    Q_INVOKABLE bool recolor(const QString &speakerId, const QString &hex);
    // A rename from the speakers popover.
    Q_INVOKABLE bool renameFromPopover(const QString &speakerId, const QString &name);

private:
    void report(const QString &event, const AnalyticsProperties &properties);

    TranscriptEditService &m_edits;
    Hooks m_hooks;
    RowListModel m_rows;
};

} // namespace Corvane
