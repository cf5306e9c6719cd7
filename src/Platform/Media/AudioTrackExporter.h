#pragma once

#include "Platform/Media/MediaOrigin.h"

#include <QString>

namespace Corvane {

// Writes the first audio track of a media file (typically a movie) to an
// AAC ".m4a" file. An AAC track is copied as it is, without re-encoding;
// any other codec is decoded and encoded to AAC (44.1 kHz mono).
class AudioTrackExporter
{
public:
    // Throws MediaError: CannotOpen, NoAudioTrack, DecoderUnavailable,
    // DecodeFailed, EndsEarly (a track cut short of its declared length, or
    // an imported fragmented file that ends inside a fragment) or
    // EncodeFailed. On failure nothing is left at `destination`.
    static void exportM4a(const QString &source, const QString &destination,
                          MediaOrigin origin = MediaOrigin::ownRecording);

private:
    static void remux(const QString &source, const QString &destination, MediaOrigin origin);
    static void transcode(const QString &source, const QString &destination, MediaOrigin origin);
};

} // namespace Corvane
