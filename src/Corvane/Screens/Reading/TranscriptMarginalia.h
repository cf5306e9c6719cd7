#pragma once

// The transcript tab's marginalia: the outline rail's markers, takes and
// notes and the timeline's marks and axis, for the recording of the shown
// transcript. The page hands it the recording's marks on every read and the
// playhead as it moves (the current marker and take follow it); a tap on a
// marker or a take asks the page to scroll the body to its place without
// moving playback, and is reported.

#include "Corvane/Screens/Reading/TranscriptBlocks.h"
#include "Platform/Analytics/AnalyticsValue.h"
#include "Platform/ViewModel/RowListModel.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace Corvane {

class TranscriptMarginalia : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the transcript page's view model")
    // The outline rail's rows and the timeline's marks (recording times).
    Q_PROPERTY(Corvane::RowListModel *outline READ outline CONSTANT FINAL)
    Q_PROPERTY(Corvane::RowListModel *outlineTakes READ outlineTakes CONSTANT FINAL)
    Q_PROPERTY(Corvane::RowListModel *outlineNotes READ outlineNotes CONSTANT FINAL)
    Q_PROPERTY(Corvane::RowListModel *timelineMarkers READ timelineMarkers CONSTANT FINAL)
    Q_PROPERTY(Corvane::RowListModel *timelineNotes READ timelineNotes CONSTANT FINAL)
    Q_PROPERTY(Corvane::RowListModel *timelineTakes READ timelineTakes CONSTANT FINAL)
    // 0, ¼, ½, ¾ and all of the total duration.
    Q_PROPERTY(QStringList axisLabels READ axisLabels NOTIFY axisChanged FINAL)

public:
    struct Hooks
    {
        // Scrolls the body to the block with this id (set anew each time).
        std::function<void(const QString &blockId)> scrollTo;
        // Reports an event of the page (nothing without analytics).
        std::function<void(const QString &event, const AnalyticsProperties &properties)> report;
        // The id of the body's first paragraph (where the first take, which
        // has no rule of its own, scrolls to); empty for none.
        std::function<QString()> firstParagraphId;
    };

    explicit TranscriptMarginalia(Hooks hooks, QObject *parent = nullptr);

    // The title of a marker without one.
    static QString untitledMarkerTitle();

    // Shows `recording`'s marks (none: what was shown stays) over a
    // recording of `totalDuration` seconds, the playhead at `playhead`.
    void show(const std::optional<BlockRecording> &recording, double totalDuration, double playhead);
    // The playhead moved: the current marker and take follow it.
    void followPlayhead(double playhead);

    RowListModel *outline() { return &m_outline; }
    RowListModel *outlineTakes() { return &m_outlineTakes; }
    RowListModel *outlineNotes() { return &m_outlineNotes; }
    RowListModel *timelineMarkers() { return &m_timelineMarkers; }
    RowListModel *timelineNotes() { return &m_timelineNotes; }
    RowListModel *timelineTakes() { return &m_timelineTakes; }
    QStringList axisLabels() const;

    // Scrolls the body to a marker's rule (from the outline, or the rule
    // itself when `fromInline`).
    Q_INVOKABLE void tapMarker(const QString &markerId, bool fromInline);
    // Scrolls to a take: its take-break rule, or the first paragraph for the
    // first take.
    Q_INVOKABLE void tapTake(const QString &takeId);

Q_SIGNALS:
    void axisChanged();

private:
    void publish(double playhead);
    void report(const QString &event, const AnalyticsProperties &properties = {});
    void scrollTo(const QString &blockId);

    Hooks m_hooks;
    std::optional<BlockRecording> m_recording;
    double m_totalDuration = 0;
    RowListModel m_outline;
    RowListModel m_outlineTakes;
    RowListModel m_outlineNotes;
    RowListModel m_timelineMarkers;
    RowListModel m_timelineNotes;
    RowListModel m_timelineTakes;
};

} // namespace Corvane
