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

namespace Corvane::DeclaredLength {

std::optional<double> seconds(const AVFormatContext *format, const AVStream *stream);

// The length a WAV file's first bytes declare: the size of its data chunk
// over the byte rate of its format chunk. Absent when either is missing, or
// when the size is a placeholder (0 or 0xFFFFFFFF) that a writer streaming
// the file has not filled in.
std::optional<double> wavHeaderSeconds(QByteArrayView header);

} // namespace Corvane::DeclaredLength
