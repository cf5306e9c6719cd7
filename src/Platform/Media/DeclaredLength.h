#pragma once

// The length a container declares for one of its tracks, from its header or
// index, never from an estimate over the file's size (which a cut file
// shrinks with it, and which is rough for variable bit rates). Absent when the
// container does not say: a raw or streamed format, or a fragmented
// recording whose header was written before its length was known.

#include <QByteArrayView>

#include <optional>

struct AVFormatContext;
struct AVStream;

namespace Corvane {
class MediaInput;
}

namespace Corvane::DeclaredLength {

std::optional<double> seconds(const AVFormatContext *format, const AVStream *stream);

// How far short of that length a file may read and still be whole as far as
// anyone can tell. A fragmented MP4 (the app's own recordings) states no
// length up front: what the demuxer reports is the sum of what each fragment
// declares, and a kill while one fragment was written leaves that fragment
// cut, short of its declared audio by up to its own length (half a second for
// a recording). Such a file reads up to the cut; a fragmented file short by
// more than this (a download whose one fragment was cut in half) is cut short.
// 0 for every other file.
inline constexpr double kFragmentAllowanceSeconds = 1.0;
double allowedShortfall(const AVFormatContext *format);

// Whether a fragmented MP4 was cut in the middle of one of its fragments (its
// header or its audio). False for every other file, and for a fragmented one
// cut exactly between two fragments, which nothing tells from a whole one.
bool endsInsideAFragment(const MediaInput &input);

// The length a WAV file's first bytes declare: the size of its data chunk
// over the byte rate of its format chunk. Absent when either is missing, or
// when the size is a placeholder (0 or 0xFFFFFFFF) that a writer streaming
// the file has not filled in.
std::optional<double> wavHeaderSeconds(QByteArrayView header);

} // namespace Corvane::DeclaredLength
