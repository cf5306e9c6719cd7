#pragma once

// The transcript page's reading body: the display blocks (paragraphs, marker
// rules, take breaks) or the segments, one row each, as the body mode picks;
// the rows under the playhead (and under the video's playhead) marked
// current; the term the paragraph rows highlight; and the one-shot request
// to scroll the shown body to a row.
//
// The body owns its rows, not the records: the page hands it the blocks it
// built and answers, through its hooks, what is shown (the records' values,
// none while no transcript shows), the playhead and the segment under the
// video. The segment rows are made only while the segments are shown (a
// long transcript has tens of thousands); segmentCount counts them either way.

#include "Corvane/Screens/Reading/TranscriptBlocks.h"
#include "Platform/ViewModel/RowListModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

namespace Corvane {

class TranscriptBody : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the transcript page's view model")
    Q_PROPERTY(Corvane::RowListModel *blocks READ blocks CONSTANT FINAL)
    Q_PROPERTY(Corvane::RowListModel *segments READ segments CONSTANT FINAL)
    Q_PROPERTY(int segmentCount READ segmentCount NOTIFY blocksBuilt FINAL)
    Q_PROPERTY(BodyMode bodyMode READ bodyMode WRITE setBodyMode NOTIFY bodyModeChanged FINAL)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged FINAL)
    // A one-shot request to scroll the shown body to a segment or a block
    // (its id): the body scrolls it into the middle and sets it back to
    // empty, also when no row has that id.
    Q_PROPERTY(QString scrollTarget READ scrollTarget WRITE setScrollTarget NOTIFY scrollTargetChanged FINAL)

public:
    enum class BodyMode { Paragraphs, Segments };
    Q_ENUM(BodyMode)

    struct Hooks
    {
        // The shown transcript's values; null while none shows.
        std::function<const BlockSource *()> source;
        // The playhead, in seconds of the recording.
        std::function<double()> playhead;
        // The id of the segment under the video's playhead; empty for none.
        std::function<QString()> videoSegment;
    };

    explicit TranscriptBody(Hooks hooks, QObject *parent = nullptr);
    ~TranscriptBody() override;

    RowListModel *blocks() { return &m_blocks; }
    RowListModel *segments() { return &m_segments; }
    int segmentCount() const;
    BodyMode bodyMode() const { return m_bodyMode; }
    void setBodyMode(BodyMode mode);
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    QString scrollTarget() const { return m_scrollTarget; }
    void setScrollTarget(const QString &id);
    // Asks for a scroll to `id` also when the last request was the same id
    // (a mark tapped twice scrolls twice).
    void scrollTo(const QString &id);

    // The list rows of `blocks` as they stand (any thread: a worker that
    // builds the blocks makes their rows too, off the GUI thread).
    static std::vector<RowListModel::Row> blockRows(const std::vector<TranscriptBlock> &blocks);
    // Publishes newly built blocks, marked under the playhead. `rows`, when
    // given, are blockRows() of `blocks` as built: they are shown as they are
    // unless the playhead has moved another paragraph under it since.
    void showBlocks(std::vector<TranscriptBlock> blocks, std::vector<RowListModel::Row> rows = {});
    const std::vector<TranscriptBlock> &builtBlocks() const { return m_built; }
    // Makes the segment rows again from the source, while they are shown.
    void showSegments();
    // Marks the rows under the playhead (in seconds) after it moved.
    void followPlayhead(double playhead);
    // The id of the first paragraph; empty when there is none.
    QString firstParagraphId() const;
    // The row of the blocks list that holds this segment (its paragraph);
    // -1 when none does.
    Q_INVOKABLE int blockRowOfSegment(const QString &segmentId) const;

Q_SIGNALS:
    // After each build of the blocks has been published.
    void blocksBuilt();
    void bodyModeChanged();
    void searchTextChanged();
    void scrollTargetChanged();

private:
    const BlockSource &source() const;
    // Marks the paragraphs under the playhead; true when a mark changed.
    bool markCurrentParagraphs();
    void publishBlocks();
    // The paragraphs and the segments under the playhead (indices).
    std::vector<int> currentParagraphs(double playhead) const;
    std::vector<int> currentSegments(double playhead) const;
    void notePlayheadSegment(const std::vector<int> &current);
    // Moves the segment rows' current flag to `current` (indices).
    void markCurrentSegments(const std::vector<int> &current);

    Hooks m_hooks;
    std::vector<TranscriptBlock> m_built;
    RowListModel m_blocks;
    RowListModel m_segments;
    BodyMode m_bodyMode = BodyMode::Paragraphs;
    QString m_searchText;
    QString m_scrollTarget;
    int m_currentSegment = -1;
    // What the published rows mark as current, so a playback tick that
    // moves within them republishes nothing.
    std::vector<int> m_publishedParagraphs;
    std::vector<int> m_publishedSegments;
};

} // namespace Corvane
