#pragma once

#include "Platform/RawEnum.h"

#include <QString>

#include <cstddef>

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

CORVANE_RAW_ENUM_NAMES(ExportFormat, markdown, srt, vtt, plainText, json, csv, html, pdf, docx, notion, logseq, roam,
                       webhook)

namespace ExportFormats {

// Raw values, parsing and allCases come from the raw-enum table above
// (rawValue, enumFromRaw<ExportFormat>, allCases<ExportFormat>).

// The extension without a dot; empty for notion, logseq, roam and webhook.
QString fileExtension(ExportFormat format);
// The extension to use when a file has to be named: logseq pages are Markdown
// and roam files JSON even though their formats carry no extension, so a
// caller never writes "Title." with a dangling dot.
QString fileNameExtension(ExportFormat format);

} // namespace ExportFormats

std::size_t qHash(ExportFormat format, std::size_t seed = 0) noexcept;

} // namespace Corvane
