#pragma once

// The transcript tab's favourites: the favourite segments by start time
// (segmentId, timecode shifted by the start-timestamp offset, text), as the
// inspector lists them, and the jumps to them. A jump seeks the audio to
// the segment's own start (the offset only shifts the timecodes shown); a
// row picked in the inspector also scrolls the body to it.

#include "Corvane/Screens/Reading/TranscriptBlocks.h"
#include "Platform/ViewModel/RowListModel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

namespace Corvane {

class TranscriptFavorites : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the transcript page's view model")
    Q_PROPERTY(Corvane::RowListModel *rows READ rows CONSTANT FINAL)

public:
    struct Hooks
    {
        // Commits a playback position (a fraction of the recording).
        std::function<void(double fraction)> seek;
        // Scrolls the body to the segment with this id (set anew each time).
        std::function<void(const QString &segmentId)> scrollTo;
    };

    explicit TranscriptFavorites(Hooks hooks, QObject *parent = nullptr);

    // Shows the favourites of `source`, a recording of `totalDuration` seconds.
    void show(const BlockSource &source, double totalDuration);

    RowListModel *rows() { return &m_rows; }

    // Moves the playhead to a favourite segment's start.
    Q_INVOKABLE void jumpTo(const QString &segmentId);
    // The inspector's row: the jump, then the scroll.
    Q_INVOKABLE void reveal(const QString &segmentId);

private:
    struct Favorite
    {
        QUuid id;
        double startSeconds = 0;
    };

    Hooks m_hooks;
    RowListModel m_rows;
    std::vector<Favorite> m_shown;
    double m_totalDuration = 0;
};

} // namespace Corvane
