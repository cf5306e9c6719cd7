#pragma once

#include "Export/ExportFormat.h"
#include "Export/TranscriptExportDTO.h"

#include <QCoroTask>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QUrl>

#include <optional>

namespace Corvane {

// Turns one export record into one file. Implementations are stateless: the
// caller chooses the folder and file name (base name, ".", the format's
// extension), makes sure the folder exists and keeps the exporter alive while
// it awaits. Every failure arrives as ExporterError::writeFailed.
class Exporter
{
public:
    virtual ~Exporter() = default;

    virtual ExportFormat format() const = 0;
    virtual QCoro::Task<> exportTo(TranscriptExportDTO record, QString filePath) const = 0;
};

struct RemoteExporterConfig
{
    QString apiTokenPlaintext; // fetched from the keychain just before the export
    QString targetID;          // e.g. the target database
    QMap<QString, QString> configMetadata;

    bool operator==(const RemoteExporterConfig &) const = default;
};

struct RemoteExportArtifact
{
    std::optional<QUrl> canonicalURL; // absent when the service gave no usable address
    std::optional<QString> externalID;
    QDateTime createdAt;

    bool operator==(const RemoteExportArtifact &) const = default;
};

// Sends one export record to an outside service. Errors are the service
// client's own; callers catch and report them.
class RemoteExporter
{
public:
    virtual ~RemoteExporter() = default;

    virtual ExportFormat format() const = 0;
    virtual QCoro::Task<RemoteExportArtifact> exportTo(TranscriptExportDTO record, RemoteExporterConfig config) = 0;
};

} // namespace Corvane
