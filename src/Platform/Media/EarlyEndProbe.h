#pragma once

// Tells whether a media file's first audio track stops before its end, without
// decoding it: the track's packets are read (as the decoder would) and where
// they stop is compared with the length the container declares, and the last
// packet is checked for being cut off. A file whose format declares no length
// (a raw or streamed one) can only be caught by the latter: a last frame
// shorter than its own header says (MPEG audio, ADTS), a packet the demuxer
// read short, or an Ogg file whose last page is cut or does not close its
// stream (every encoder marks the last page as the end of the stream). Blocking: run it
// on a worker thread; a long recording is read once, at file-copy speed.

#include "Platform/Media/EarlyEnd.h"
#include "Platform/Media/MediaOrigin.h"

#include <QString>

#include <functional>
#include <optional>

namespace Corvane::EarlyEndProbe {

// Nothing for a whole file. Throws MediaError when the file cannot be opened
// (CannotOpen, NoAudioTrack), as AudioDecoder does; stops early (nothing
// found) when `isCancelled` answers true. An imported fragmented file that
// ends inside a fragment is cut, with no declared length (see MediaOrigin).
std::optional<EarlyEnd> find(const QString &path, const std::function<bool()> &isCancelled = {},
                             MediaOrigin origin = MediaOrigin::ownRecording);

} // namespace Corvane::EarlyEndProbe
