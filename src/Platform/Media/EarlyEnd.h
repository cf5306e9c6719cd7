#pragma once

#include <QString>

#include <optional>

namespace Corvane {

// A media file that stops before its end: a download or copy cut short, a
// recording whose disk filled up. What is there still decodes, but it is only
// the first part of what the file declares.
struct EarlyEnd
{
    // How far the file's audio reaches, in seconds.
    double readableSeconds = 0;
    // How long the file says it is; absent when it does not say (the file
    // then broke off in the middle of its last piece of data).
    std::optional<double> declaredSeconds;
    // An imported fragmented file that ends inside a fragment (see
    // MediaOrigin): its readers refuse it, though it declares no length.
    bool insideAFragment = false;

    // "The audio file ends early: only 4.9 s of its 10.0 s could be read."
    QString describe() const;

    // Whether `readableSeconds` of a track that declares `declaredSeconds`
    // falls short of it by more than containers round their lengths and
    // codecs pad their last frame, and by more than `allowedShortfall` (see
    // DeclaredLength::allowedShortfall).
    static bool fallsShort(double readableSeconds, double declaredSeconds, double allowedShortfall = 0.0);

    bool operator==(const EarlyEnd &) const = default;
};

} // namespace Corvane
