/*
 * Binds libavfilter at run time and hands out its functions as a table of pointers. The first call
 * to get() runs load(), which fills the table through resolve(); the outcome, good or bad, is then
 * kept for the whole process. A table is only handed out complete, so callers need not test single
 * pointers.
 */
#include "Platform/Media/AvFilterLibrary.h"

#include "Platform/Media/MediaError.h"

#include <QLibrary>

#include <optional>

namespace Corvane {

namespace {

// The major version the headers were built against: another one may differ
// in its structures.
constexpr int kMajorVersion = LIBAVFILTER_VERSION_MAJOR;

// Holds either the full table or, when `functions` is empty, the reason why.
struct Loaded
{
    std::optional<AvFilterLibrary> functions;
    QString error;
};

// The pointer type is deduced from the slot, so the cast follows the signature in FFmpeg's
// headers. `error` keeps the message of the first missing function; later misses do not overwrite
// it.
template<typename Function>
bool resolve(QLibrary &library, const char *name, Function &slot, QString &error)
{
    slot = reinterpret_cast<Function>(library.resolve(name));
    if (!slot && error.isEmpty())
        error = library.errorString();
    return slot != nullptr;
}

Loaded load()
{
    // Kept loaded for the rest of the process: a QLibrary that goes out of
    // scope does not unload it.
    QLibrary library(QStringLiteral("avfilter"), kMajorVersion);
    if (!library.load())
        return {std::nullopt, library.errorString()};
    AvFilterLibrary f;
    QString error;
    bool ok = resolve(library, "avfilter_graph_alloc", f.graph_alloc, error);
    // resolve() stands left of && so that it runs even after an earlier miss, while `ok` stays
    // false once it has been false.
    ok = resolve(library, "avfilter_graph_free", f.graph_free, error) && ok;
    ok = resolve(library, "avfilter_graph_create_filter", f.graph_create_filter, error) && ok;
    ok = resolve(library, "avfilter_graph_parse_ptr", f.graph_parse_ptr, error) && ok;
    ok = resolve(library, "avfilter_graph_config", f.graph_config, error) && ok;
    ok = resolve(library, "avfilter_get_by_name", f.get_by_name, error) && ok;
    ok = resolve(library, "avfilter_inout_alloc", f.inout_alloc, error) && ok;
    ok = resolve(library, "avfilter_inout_free", f.inout_free, error) && ok;
    ok = resolve(library, "av_buffersrc_add_frame", f.buffersrc_add_frame, error) && ok;
    ok = resolve(library, "av_buffersink_get_frame", f.buffersink_get_frame, error) && ok;
    if (!ok)
        return {std::nullopt, error};
    return {f, QString()};
}

} // namespace

const AvFilterLibrary &AvFilterLibrary::get()
{
    // Initialised once, even when several threads arrive together. A failed load is remembered
    // too: later calls throw the same message without trying again.
    static const Loaded loaded = load();
    if (!loaded.functions)
        throw MediaError(MediaError::Reason::DecoderUnavailable,
                         QStringLiteral("FFmpeg's filter library cannot be loaded: %1").arg(loaded.error));
    return *loaded.functions;
}

} // namespace Corvane
