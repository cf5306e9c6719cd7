#pragma once

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

namespace Corvane {

// FFmpeg's filter library, loaded the first time a filter graph is built.
// Only playback at another speed filters audio, and libavfilter brings in
// some thirty libraries of its own (speech synthesis voices, Vulkan, LAPACK);
// loading them all at start would keep their pages in every running app.
//
//   const AvFilterLibrary &filters = AvFilterLibrary::get(); // throws MediaError
//   AVFilterGraph *graph = filters.graph_alloc();
struct AvFilterLibrary
{
    decltype(&::avfilter_graph_alloc) graph_alloc = nullptr;
    decltype(&::avfilter_graph_free) graph_free = nullptr;
    decltype(&::avfilter_graph_create_filter) graph_create_filter = nullptr;
    decltype(&::avfilter_graph_parse_ptr) graph_parse_ptr = nullptr;
    decltype(&::avfilter_graph_config) graph_config = nullptr;
    decltype(&::avfilter_get_by_name) get_by_name = nullptr;
    decltype(&::avfilter_inout_alloc) inout_alloc = nullptr;
    decltype(&::avfilter_inout_free) inout_free = nullptr;
    decltype(&::av_buffersrc_add_frame) buffersrc_add_frame = nullptr;
    decltype(&::av_buffersink_get_frame) buffersink_get_frame = nullptr;

    // The library, loaded once per process and kept; throws MediaError
    // (DecoderUnavailable) when it or one of its functions is missing.
    static const AvFilterLibrary &get();
};

} // namespace Corvane
