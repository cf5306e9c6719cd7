#pragma once

#include <QString>
#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <optional>

namespace Corvane {

// Every format a transcript can be exported as, in declaration order. The raw
// value of each case is its name.
enum class ExportFormat {
    markdown,
    srt,
    vtt,
    plainText,
    json,
    csv,
    html,
    pdf,
    docx,
    notion,
    logseq,
    roam,
    webhook,
};

namespace ExportFormats {

const std::array<ExportFormat, 13> &allCases();
QString rawValue(ExportFormat format);
// Exact, case-sensitive match of a raw value; anything else is no format.
std::optional<ExportFormat> fromRawValue(const QString &raw);
// The extension without a dot; empty for notion, logseq, roam and webhook.
QString fileExtension(ExportFormat format);
// The extension to use when a file has to be named: logseq pages are Markdown
// and roam files JSON even though their formats carry no extension, so a
// caller never writes "Title." with a dangling dot.
QString fileNameExtension(ExportFormat format);

} // namespace ExportFormats

std::size_t qHash(ExportFormat format, std::size_t seed = 0) noexcept;

void to_json(nlohmann::ordered_json &j, ExportFormat format);
void from_json(const nlohmann::ordered_json &j, ExportFormat &format);

} // namespace Corvane
