#pragma once

#include <QUrl>

#include <variant>

namespace Corvane {

// What a transport plays: one audio file, or the two track files of a mixed
// recording played together.
struct PlaybackSource
{
    struct File
    {
        QUrl url;
        bool operator==(const File &) const = default;
    };
    struct Mixed
    {
        QUrl micURL;
        QUrl systemAudioURL;
        bool operator==(const Mixed &) const = default;
    };

    std::variant<File, Mixed> value;

    static PlaybackSource file(QUrl url) { return {File{std::move(url)}}; }
    static PlaybackSource mixed(QUrl mic, QUrl systemAudio) { return {Mixed{std::move(mic), std::move(systemAudio)}}; }

    bool operator==(const PlaybackSource &) const = default;
};

} // namespace Corvane
