#pragma once

// One transcript segment as handed to a language model: times in seconds, the
// text unchanged, and the speaker's name when the segment has a speaker.

#include <QHash>
#include <QString>

#include <optional>

namespace Corvane {

struct SegmentInput
{
    double startSeconds = 0;
    double endSeconds = 0;
    QString text;
    std::optional<QString> speakerName;

    friend bool operator==(const SegmentInput &, const SegmentInput &) = default;
};

inline size_t qHash(const SegmentInput &segment, size_t seed = 0)
{
    return qHashMulti(seed, segment.startSeconds, segment.endSeconds, segment.text, segment.speakerName.has_value(),
                      segment.speakerName.value_or(QString()));
}

} // namespace Corvane
