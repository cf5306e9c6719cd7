#pragma once

#include "Export/FileExporter.h"

#include <QList>
#include <QString>

namespace Corvane {

struct RoamBlock
{
    QString string;
    QList<RoamBlock> children; // empty for a leaf, which is written without "children"

    // Written out: a defaulted comparison of a type that holds a list of
    // itself cannot be checked by QList's comparison traits.
    bool operator==(const RoamBlock &other) const;
};

struct RoamPage
{
    QString title;
    QList<RoamBlock> children;

    bool operator==(const RoamPage &) const = default;
};

// One import file: written as a bare JSON array of pages.
struct RoamJSONBundle
{
    QList<RoamPage> pages;

    bool operator==(const RoamJSONBundle &) const = default;
};

// A Roam import file of one page: attribute blocks, then speaker turns with
// their segments, markers and notes, nested under a block per later take.
class RoamExporter : public FileExporter
{
public:
    static constexpr ExportFormat kFormat = ExportFormat::roam;

    ExportFormat format() const override { return kFormat; }
    QByteArray fileData(const TranscriptExportDTO &record) const override { return encode(record); }

    // Pretty-printed JSON with sorted keys, UTF-8 characters unescaped.
    static QByteArray encode(const TranscriptExportDTO &record);
    static QByteArray encodeBundle(const RoamJSONBundle &bundle);
    // Throws std::invalid_argument for a file that is not a bundle.
    static RoamJSONBundle decodeBundle(const QByteArray &json);
    static RoamJSONBundle makeBundle(const TranscriptExportDTO &record);
    static QString formatHMS(double seconds);
    static QString formatISODate(const QDateTime &date);
    static QString sanitizeForFilename(const QString &text);
};

} // namespace Corvane
