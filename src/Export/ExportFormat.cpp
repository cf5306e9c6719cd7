/*
 * Maps export formats to file extensions and supplies the hash that lets a format be a key in
 * QHash and QSet.
 */
#include "Export/ExportFormat.h"

#include <QHashFunctions>

namespace Corvane {

namespace ExportFormats {

QString fileExtension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::markdown:
        return QStringLiteral("md");
    case ExportFormat::srt:
        return QStringLiteral("srt");
    case ExportFormat::vtt:
        return QStringLiteral("vtt");
    case ExportFormat::plainText:
        return QStringLiteral("txt");
    case ExportFormat::json:
        return QStringLiteral("json");
    case ExportFormat::csv:
        return QStringLiteral("csv");
    case ExportFormat::html:
        return QStringLiteral("html");
    case ExportFormat::pdf:
        return QStringLiteral("pdf");
    case ExportFormat::docx:
        return QStringLiteral("docx");
    case ExportFormat::notion:
    case ExportFormat::logseq:
    case ExportFormat::roam:
    case ExportFormat::webhook:
        return {};
    }
    // Reached only by a value that matches none of the enum's cases.
    return {};
}

QString fileNameExtension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::logseq:
        return QStringLiteral("md");
    case ExportFormat::roam:
        return QStringLiteral("json");
    // Only two formats differ from the plain mapping. For notion and webhook the result is still
    // empty, so a caller has to handle that.
    default:
        return fileExtension(format);
    }
}

} // namespace ExportFormats

std::size_t qHash(ExportFormat format, std::size_t seed) noexcept
{
    // The leading :: is needed because the qHash of this namespace hides Qt's global ones from
    // ordinary lookup.
    return ::qHash(rawValue(format), seed);
}

} // namespace Corvane
