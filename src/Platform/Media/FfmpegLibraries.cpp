// No redirecting macros here: this file resolves the real functions.
#define CORVANE_FFMPEG_LOADER
#include "Platform/Media/MediaError.h"

#include <QLibrary>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libswresample/swresample.h>
}

#include "Platform/Media/FfmpegLibraries.h"

namespace Corvane {

namespace {

struct Loaded
{
    std::optional<FfmpegLibraries> functions;
    QString error;
};

Loaded load()
{
    // The major versions the headers were built against: another one may
    // differ in its structures. Kept loaded for the rest of the process (a
    // QLibrary that goes out of scope does not unload it).
    const std::array<std::pair<const char *, int>, 4> names{{
        {"avutil", LIBAVUTIL_VERSION_MAJOR},
        {"swresample", LIBSWRESAMPLE_VERSION_MAJOR},
        {"avcodec", LIBAVCODEC_VERSION_MAJOR},
        {"avformat", LIBAVFORMAT_VERSION_MAJOR},
    }};
    std::vector<std::unique_ptr<QLibrary>> libraries;
    for (const auto &[name, major] : names) {
        auto library = std::make_unique<QLibrary>(QString::fromLatin1(name), major);
        if (!library->load())
            return {std::nullopt, library->errorString()};
        libraries.push_back(std::move(library));
    }
    FfmpegLibraries f;
    QStringList missing;
    const auto resolve = [&](const char *name, auto &slot) {
        for (const auto &library : libraries) {
            if (QFunctionPointer found = library->resolve(name)) {
                slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(found);
                return;
            }
        }
        missing << QString::fromLatin1(name);
    };
#define CORVANE_FFMPEG_RESOLVE(name) resolve(#name, f.name);
    CORVANE_FFMPEG_FUNCTIONS(CORVANE_FFMPEG_RESOLVE)
#undef CORVANE_FFMPEG_RESOLVE
    if (!missing.isEmpty())
        return {std::nullopt, QStringLiteral("missing %1").arg(missing.join(QStringLiteral(", ")))};
    return {f, QString()};
}

} // namespace

const FfmpegLibraries &FfmpegLibraries::get()
{
    static const Loaded loaded = load();
    if (!loaded.functions)
        throw MediaError(MediaError::Reason::DecoderUnavailable,
                         QStringLiteral("FFmpeg's libraries cannot be loaded: %1").arg(loaded.error));
    return *loaded.functions;
}

} // namespace Corvane

// FFmpeg's own inline functions (avio_tell) call these, compiled before the
// redirection: they forward to the loaded copies.
extern "C" int64_t avio_seek(AVIOContext *s, int64_t offset, int whence)
{
    return Corvane::FfmpegLibraries::get().avio_seek(s, offset, whence);
}
