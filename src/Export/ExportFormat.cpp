#include "Export/ExportFormat.h"

#include <QHashFunctions>

namespace Corvane {

namespace {

struct FormatRow {
    ExportFormat format;
    const char *raw;
    const char *extension;
};

constexpr std::array<FormatRow, 13> kRows{{
    {ExportFormat::markdown, "markdown", "md"},
    {ExportFormat::srt, "srt", "srt"},
    {ExportFormat::vtt, "vtt", "vtt"},
    {ExportFormat::plainText, "plainText", "txt"},
    {ExportFormat::json, "json", "json"},
    {ExportFormat::csv, "csv", "csv"},
    {ExportFormat::html, "html", "html"},
    {ExportFormat::pdf, "pdf", "pdf"},
    {ExportFormat::docx, "docx", "docx"},
    {ExportFormat::notion, "notion", ""},
    {ExportFormat::logseq, "logseq", ""},
    {ExportFormat::roam, "roam", ""},
    {ExportFormat::webhook, "webhook", ""},
}};

const FormatRow &row(ExportFormat format)
{
    return kRows[static_cast<std::size_t>(format)];
}

} // namespace

namespace ExportFormats {

const std::array<ExportFormat, 13> &allCases()
{
    static const std::array<ExportFormat, 13> cases = [] {
        std::array<ExportFormat, 13> out{};
        for (std::size_t i = 0; i < kRows.size(); ++i)
            out[i] = kRows[i].format;
        return out;
    }();
    return cases;
}

QString rawValue(ExportFormat format)
{
    return QString::fromLatin1(row(format).raw);
}

std::optional<ExportFormat> fromRawValue(const QString &raw)
{
    for (const FormatRow &r : kRows) {
        if (raw == QLatin1String(r.raw))
            return r.format;
    }
    return std::nullopt;
}

QString fileExtension(ExportFormat format)
{
    return QString::fromLatin1(row(format).extension);
}

QString fileNameExtension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::logseq:
        return QStringLiteral("md");
    case ExportFormat::roam:
        return QStringLiteral("json");
    default:
        return fileExtension(format);
    }
}

} // namespace ExportFormats

std::size_t qHash(ExportFormat format, std::size_t seed) noexcept
{
    return ::qHash(ExportFormats::rawValue(format), seed);
}

void to_json(nlohmann::ordered_json &j, ExportFormat format)
{
    j = ExportFormats::rawValue(format).toStdString();
}

void from_json(const nlohmann::ordered_json &j, ExportFormat &format)
{
    const auto parsed = ExportFormats::fromRawValue(QString::fromStdString(j.get<std::string>()));
    if (!parsed)
        throw std::invalid_argument("corrupted data: unknown export format \"" + j.get<std::string>() + "\"");
    format = *parsed;
}

} // namespace Corvane
