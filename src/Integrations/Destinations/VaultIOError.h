#pragma once

#include "Export/ExportFormat.h"
#include "Platform/ComponentError.h"

#include <QString>

#include <optional>

namespace Corvane {

enum class VaultIOErrorCode {
    unsupportedFormat,       // no file exporter is registered for the format
    writeFailed,             // a page or folder could not be written; path and the system's reason
    notConfigured,           // there is no usable vault (never chosen, or gone since)
    noExporterRegistry,      // the store was never given its registry
    destinationOutsideVault, // the destination folder would leave the vault ("..", an outside path, a link out)
};

// Why a vault export or folder layout failed. The transcript screen turns
// these into its own texts.
class VaultIOError : public ComponentError<VaultIOErrorCode>
{
public:
    static VaultIOError unsupportedFormat(ExportFormat format)
    {
        VaultIOError error(VaultIOErrorCode::unsupportedFormat,
                           //% "No exporter for the format %1."
                           qtTrId("vault.error.unsupportedFormat").arg(rawValue(format)),
                           ErrorKind::exportSerializationFailed);
        error.m_format = format;
        return error;
    }
    static VaultIOError writeFailed(const QString &path, const QString &reason)
    {
        VaultIOError error(VaultIOErrorCode::writeFailed, QStringLiteral("%1: %2").arg(path, reason),
                           ErrorKind::storageWriteFailed);
        error.m_path = path;
        error.m_reason = reason;
        return error;
    }
    static VaultIOError notConfigured()
    {
        return VaultIOError(VaultIOErrorCode::notConfigured,
                            //% "No usable vault folder is set."
                            qtTrId("vault.error.notConfigured"), ErrorKind::exportTargetUnreachable);
    }
    static VaultIOError noExporterRegistry()
    {
        return VaultIOError(VaultIOErrorCode::noExporterRegistry,
                            //% "No exporter registry is set."
                            qtTrId("vault.error.noExporterRegistry"), ErrorKind::exportSerializationFailed);
    }
    static VaultIOError destinationOutsideVault(const QString &destination)
    {
        VaultIOError error(VaultIOErrorCode::destinationOutsideVault,
                           //% "The destination folder \"%1\" is not inside the vault."
                           qtTrId("vault.error.destinationOutsideVault").arg(destination),
                           ErrorKind::exportPermissionDenied);
        error.m_path = destination;
        return error;
    }

    std::optional<ExportFormat> format() const { return m_format; }
    // The file or folder concerned (writeFailed), or the refused destination.
    const QString &path() const { return m_path; }
    // The system's description of a failed write.
    const QString &reason() const { return m_reason; }

private:
    VaultIOError(VaultIOErrorCode code, const QString &message, ErrorKind kind)
        : ComponentError(code, message, ErrorDomain::export_, kind)
    {
    }

    std::optional<ExportFormat> m_format;
    QString m_path;
    QString m_reason;
};

} // namespace Corvane
