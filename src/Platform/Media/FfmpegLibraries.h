/*
 * Routes plain FFmpeg calls through a table of function pointers that is filled at run time. One
 * list of names drives both the table's fields and, in the loader, the lookup of each symbol,
 * while the macros further down rewrite each listed name into a call through the table. Control
 * therefore passes from a caller's ordinary-looking call to get(), which loads the libraries on
 * first use, and on through the pointer. The list and the macros have to be kept in step by hand.
 * The loader itself defines CORVANE_FFMPEG_LOADER to see the table without the macros.
 */
#pragma once

// FFmpeg's codec, format, utility and resampling libraries, loaded the first
// time media work calls one of their functions rather than with the program.
// They bring some ninety libraries of their own (codecs, TLS, network
// protocols), whose loading and relocation cost every start-up and whose
// pages stay resident in an app that may never decode anything.
//
// Include this after every FFmpeg header of a source file (last of its
// includes): the FFmpeg functions it uses are then redirected to the loaded
// copies, so the code reads as plain FFmpeg calls. A library or function
// that cannot be loaded throws MediaError (DecoderUnavailable) on first use.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavformat/avio.h>
#include <libavutil/avstring.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

// Every FFmpeg function the media code calls.
#define CORVANE_FFMPEG_FUNCTIONS(X) \
    X(av_channel_layout_copy) \
    X(av_channel_layout_default) \
    X(av_channel_layout_describe) \
    X(av_channel_layout_uninit) \
    X(av_dict_free) \
    X(av_dict_set) \
    X(av_find_best_stream) \
    X(av_frame_alloc) \
    X(av_frame_free) \
    X(av_frame_get_buffer) \
    X(av_frame_unref) \
    X(av_free) \
    X(av_freep) \
    X(av_get_exact_bits_per_sample) \
    X(av_int_list_length_for_size) \
    X(av_interleaved_write_frame) \
    X(av_malloc) \
    X(av_match_list) \
    X(av_opt_set_bin) \
    X(av_packet_alloc) \
    X(av_packet_free) \
    X(av_packet_rescale_ts) \
    X(av_packet_unref) \
    X(av_probe_input_buffer2) \
    X(av_read_frame) \
    X(av_seek_frame) \
    X(av_strdup) \
    X(av_strerror) \
    X(av_write_frame) \
    X(av_write_trailer) \
    X(avcodec_alloc_context3) \
    X(avcodec_find_decoder) \
    X(avcodec_find_encoder) \
    X(avcodec_flush_buffers) \
    X(avcodec_free_context) \
    X(avcodec_open2) \
    X(avcodec_parameters_copy) \
    X(avcodec_parameters_from_context) \
    X(avcodec_parameters_to_context) \
    X(avcodec_receive_frame) \
    X(avcodec_receive_packet) \
    X(avcodec_send_frame) \
    X(avcodec_send_packet) \
    X(avformat_alloc_context) \
    X(avformat_alloc_output_context2) \
    X(avformat_close_input) \
    X(avformat_find_stream_info) \
    X(avformat_free_context) \
    X(avformat_new_stream) \
    X(avformat_open_input) \
    X(avformat_seek_file) \
    X(avformat_write_header) \
    X(avio_alloc_context) \
    X(avio_closep) \
    X(avio_context_free) \
    X(avio_flush) \
    X(avio_open) \
    X(avio_read) \
    X(avio_seek) \
    X(avio_size) \
    X(swr_alloc_set_opts2) \
    X(swr_convert) \
    X(swr_free) \
    X(swr_get_out_samples) \
    X(swr_init) \
    X(swr_set_matrix)

namespace Corvane {

// A default-constructed table holds only null pointers. get() hands out a reference to one in
// which every slot was resolved, so callers need no null check before a call. The outcome of
// loading is kept in a function-local static, which C++ initialises once even when several threads
// arrive together. A failure is kept as well: later calls throw the same error again and do not
// retry.
struct FfmpegLibraries
{
// The slot takes its type from FFmpeg's own declaration, so a call through it is checked against
// the real signature. X(av_free), for example, becomes "decltype(&::av_free) av_free = nullptr;".
// The leading :: is needed because the member has the same name as the global function and would
// otherwise hide it.
#define CORVANE_FFMPEG_SLOT(name) decltype(&::name) name = nullptr;
    // This expansion has to come before the redirecting macros below. Once those exist, a name
    // passed through the list would itself be replaced by the get() expression, and the result
    // would no longer be a member declaration.
    CORVANE_FFMPEG_FUNCTIONS(CORVANE_FFMPEG_SLOT)
#undef CORVANE_FFMPEG_SLOT

    // The libraries, loaded once per process and kept; throws MediaError
    // (DecoderUnavailable) when one of them or of their functions is missing.
    static const FfmpegLibraries &get();
};

} // namespace Corvane

#ifndef CORVANE_FFMPEG_LOADER
// To add a function, put it in the list above and add a line here. With only the macro, the code
// fails to compile because the table has no such member; with only the list entry, the slot is
// filled but calls still name the ordinary linked symbol. The macros take no parameters, so they
// replace the name wherever it appears later, even in a prototype, which is why FFmpeg's headers
// must come first. The name inside its own replacement is left alone, since the preprocessor does
// not expand a macro within itself.
#define av_channel_layout_copy (::Corvane::FfmpegLibraries::get().av_channel_layout_copy)
#define av_channel_layout_default (::Corvane::FfmpegLibraries::get().av_channel_layout_default)
#define av_channel_layout_describe (::Corvane::FfmpegLibraries::get().av_channel_layout_describe)
#define av_channel_layout_uninit (::Corvane::FfmpegLibraries::get().av_channel_layout_uninit)
#define av_dict_free (::Corvane::FfmpegLibraries::get().av_dict_free)
#define av_dict_set (::Corvane::FfmpegLibraries::get().av_dict_set)
#define av_find_best_stream (::Corvane::FfmpegLibraries::get().av_find_best_stream)
#define av_frame_alloc (::Corvane::FfmpegLibraries::get().av_frame_alloc)
#define av_frame_free (::Corvane::FfmpegLibraries::get().av_frame_free)
#define av_frame_get_buffer (::Corvane::FfmpegLibraries::get().av_frame_get_buffer)
#define av_frame_unref (::Corvane::FfmpegLibraries::get().av_frame_unref)
#define av_free (::Corvane::FfmpegLibraries::get().av_free)
#define av_freep (::Corvane::FfmpegLibraries::get().av_freep)
#define av_get_exact_bits_per_sample (::Corvane::FfmpegLibraries::get().av_get_exact_bits_per_sample)
// Needed although the media code does not write this name itself: FFmpeg's av_opt_set_int_list is
// a macro that expands to this function and av_opt_set_bin at the place of use, as in
// TimeStretcher::rebuild.
#define av_int_list_length_for_size (::Corvane::FfmpegLibraries::get().av_int_list_length_for_size)
#define av_interleaved_write_frame (::Corvane::FfmpegLibraries::get().av_interleaved_write_frame)
#define av_malloc (::Corvane::FfmpegLibraries::get().av_malloc)
#define av_match_list (::Corvane::FfmpegLibraries::get().av_match_list)
#define av_opt_set_bin (::Corvane::FfmpegLibraries::get().av_opt_set_bin)
#define av_packet_alloc (::Corvane::FfmpegLibraries::get().av_packet_alloc)
#define av_packet_free (::Corvane::FfmpegLibraries::get().av_packet_free)
#define av_packet_rescale_ts (::Corvane::FfmpegLibraries::get().av_packet_rescale_ts)
#define av_packet_unref (::Corvane::FfmpegLibraries::get().av_packet_unref)
#define av_probe_input_buffer2 (::Corvane::FfmpegLibraries::get().av_probe_input_buffer2)
#define av_read_frame (::Corvane::FfmpegLibraries::get().av_read_frame)
#define av_seek_frame (::Corvane::FfmpegLibraries::get().av_seek_frame)
#define av_strdup (::Corvane::FfmpegLibraries::get().av_strdup)
// MediaError::describe goes through this, so turning an error code into text also needs the
// libraries. The error that get() throws is therefore built from the loader's own message and not
// from describe, which would call get() again.
#define av_strerror (::Corvane::FfmpegLibraries::get().av_strerror)
#define av_write_frame (::Corvane::FfmpegLibraries::get().av_write_frame)
#define av_write_trailer (::Corvane::FfmpegLibraries::get().av_write_trailer)
#define avcodec_alloc_context3 (::Corvane::FfmpegLibraries::get().avcodec_alloc_context3)
#define avcodec_find_decoder (::Corvane::FfmpegLibraries::get().avcodec_find_decoder)
#define avcodec_find_encoder (::Corvane::FfmpegLibraries::get().avcodec_find_encoder)
#define avcodec_flush_buffers (::Corvane::FfmpegLibraries::get().avcodec_flush_buffers)
#define avcodec_free_context (::Corvane::FfmpegLibraries::get().avcodec_free_context)
#define avcodec_open2 (::Corvane::FfmpegLibraries::get().avcodec_open2)
#define avcodec_parameters_copy (::Corvane::FfmpegLibraries::get().avcodec_parameters_copy)
#define avcodec_parameters_from_context (::Corvane::FfmpegLibraries::get().avcodec_parameters_from_context)
#define avcodec_parameters_to_context (::Corvane::FfmpegLibraries::get().avcodec_parameters_to_context)
#define avcodec_receive_frame (::Corvane::FfmpegLibraries::get().avcodec_receive_frame)
#define avcodec_receive_packet (::Corvane::FfmpegLibraries::get().avcodec_receive_packet)
#define avcodec_send_frame (::Corvane::FfmpegLibraries::get().avcodec_send_frame)
#define avcodec_send_packet (::Corvane::FfmpegLibraries::get().avcodec_send_packet)
#define avformat_alloc_context (::Corvane::FfmpegLibraries::get().avformat_alloc_context)
#define avformat_alloc_output_context2 (::Corvane::FfmpegLibraries::get().avformat_alloc_output_context2)
#define avformat_close_input (::Corvane::FfmpegLibraries::get().avformat_close_input)
#define avformat_find_stream_info (::Corvane::FfmpegLibraries::get().avformat_find_stream_info)
#define avformat_free_context (::Corvane::FfmpegLibraries::get().avformat_free_context)
#define avformat_new_stream (::Corvane::FfmpegLibraries::get().avformat_new_stream)
// On failure this frees the context and sets the caller's pointer to null, so MediaInput::State's
// destructor then finds nothing to close and goes on to release its own I/O.
#define avformat_open_input (::Corvane::FfmpegLibraries::get().avformat_open_input)
#define avformat_seek_file (::Corvane::FfmpegLibraries::get().avformat_seek_file)
#define avformat_write_header (::Corvane::FfmpegLibraries::get().avformat_write_header)
#define avio_alloc_context (::Corvane::FfmpegLibraries::get().avio_alloc_context)
#define avio_closep (::Corvane::FfmpegLibraries::get().avio_closep)
// Frees the context but not its buffer, which the owner has to free first through io->buffer.
// FFmpeg may have replaced the buffer since avio_alloc_context, so the pointer first passed in
// must not be used for that.
#define avio_context_free (::Corvane::FfmpegLibraries::get().avio_context_free)
#define avio_flush (::Corvane::FfmpegLibraries::get().avio_flush)
#define avio_open (::Corvane::FfmpegLibraries::get().avio_open)
#define avio_read (::Corvane::FfmpegLibraries::get().avio_read)
// Covers only calls written after this point. FFmpeg's inline avio_tell was compiled above with
// the plain name, and it reaches the loaded copy through the avio_seek function that the loader
// defines.
#define avio_seek (::Corvane::FfmpegLibraries::get().avio_seek)
#define avio_size (::Corvane::FfmpegLibraries::get().avio_size)
#define swr_alloc_set_opts2 (::Corvane::FfmpegLibraries::get().swr_alloc_set_opts2)
#define swr_convert (::Corvane::FfmpegLibraries::get().swr_convert)
#define swr_free (::Corvane::FfmpegLibraries::get().swr_free)
#define swr_get_out_samples (::Corvane::FfmpegLibraries::get().swr_get_out_samples)
#define swr_init (::Corvane::FfmpegLibraries::get().swr_init)
#define swr_set_matrix (::Corvane::FfmpegLibraries::get().swr_set_matrix)
#endif

#ifndef CORVANE_FFMPEG_LOADER
namespace Corvane {

// Frees the packet that a std::unique_ptr owns: decoding, probing and
// exporting read packets alike.
struct PacketFreer
{
    // Frees the packet's data reference along with the packet. av_packet_free nulls the pointer it
    // is given, here just the local copy, and unique_ptr does not call its deleter for a null
    // pointer. This sits outside the loader's view because the call relies on the redirection
    // above.
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};

} // namespace Corvane
#endif
