// FFmpeg's libraries are not part of the process until media work first
// calls one of their functions; then every function the media code uses is
// there.
// The functions are read from the table here, not through the redirection.
#define CORVANE_FFMPEG_LOADER
#include "Platform/Media/FfmpegLibraries.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Corvane;

namespace {

bool mapped(const char *library)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return maps.readAll().contains(library);
}

} // namespace

TEST(FfmpegLibraries, LoadedOnFirstUseWithEveryFunction)
{
    // Each test runs in a process of its own: nothing has decoded yet.
    for (const char *library : {"libavformat", "libavcodec", "libswresample"})
        EXPECT_FALSE(mapped(library)) << library << " is loaded before any media work";

    const FfmpegLibraries &libraries = FfmpegLibraries::get();
#define CORVANE_FFMPEG_CHECK(name) EXPECT_NE(libraries.name, nullptr) << #name;
    CORVANE_FFMPEG_FUNCTIONS(CORVANE_FFMPEG_CHECK)
#undef CORVANE_FFMPEG_CHECK
    for (const char *library : {"libavformat", "libavcodec", "libswresample", "libavutil"})
        EXPECT_TRUE(mapped(library)) << library;

    AVFrame *frame = libraries.av_frame_alloc();
    ASSERT_NE(frame, nullptr);
    libraries.av_frame_free(&frame);
    EXPECT_EQ(frame, nullptr);
    EXPECT_EQ(&FfmpegLibraries::get(), &libraries) << "loaded once";
}
