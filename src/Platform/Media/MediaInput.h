#pragma once

// An open media file for FFmpeg's demuxers, opened so that hostile input
// cannot reach beyond the file itself:
// - only a regular file is read (a FIFO or a link to /dev/zero would block or
//   never end), through our own I/O on the checked descriptor;
// - only the audio and video container formats the app supports are probed
//   (a playlist or a concatenation script named ".wav" is refused);
// - the demuxer may open nothing else: no other local file, no URL.

#include <QString>

#include <memory>

struct AVFormatContext;

namespace Corvane {

class MediaInput
{
public:
    MediaInput();
    // Opens and probes `path` and reads the stream information. Throws
    // MediaError(CannotOpen) saying why.
    explicit MediaInput(const QString &path);
    ~MediaInput();
    MediaInput(MediaInput &&) noexcept;
    MediaInput &operator=(MediaInput &&) noexcept;

    AVFormatContext *get() const;

    // Whether the file is an MP4 one whose last top-level box runs past its
    // end: a cut in the middle of a box. A cut fragment header is not shown
    // to the demuxer, which would refuse the whole file for it; the file
    // then reads up to its last whole fragment.
    bool endsInsideABox() const;
    AVFormatContext *operator->() const { return get(); }

    // The container formats accepted, as FFmpeg names its demuxers.
    static const char *allowedFormats();

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace Corvane
