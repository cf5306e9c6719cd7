#pragma once

// The length a container declares for one of its tracks, from its header or
// index, never from an estimate over the file's size (which a cut file
// shrinks with it, and which is rough for variable bit rates). Absent when the
// container does not say: a raw or streamed format, or a fragmented
// recording whose header was written before its length was known.

#include <optional>

struct AVFormatContext;
struct AVStream;

namespace Corvane::DeclaredLength {

std::optional<double> seconds(const AVFormatContext *format, const AVStream *stream);

} // namespace Corvane::DeclaredLength
