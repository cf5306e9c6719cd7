#pragma once

#include "Platform/ComponentError.h"

#include <QString>

#include <variant>

namespace Corvane {

// The errors of the disk-usage inspector; the payload travels in the code.
struct DiskUsageErrorCode
{
    enum class Case {
        directoryUnreadable,   // detail: the folder that could not be walked
        policyExecutionFailed, // detail: what failed
        vaultRequired,         // the archive policy ran without an archive folder
    };
    Case errorCase = Case::vaultRequired;
    QString detail;

    bool operator==(const DiskUsageErrorCode &) const = default;
};

class DiskUsageError : public ComponentError<DiskUsageErrorCode>
{
public:
    static DiskUsageError directoryUnreadable(const QString &root)
    {
        return DiskUsageError({DiskUsageErrorCode::Case::directoryUnreadable, root},
                              QStringLiteral("directoryUnreadable(%1)").arg(root));
    }
    static DiskUsageError policyExecutionFailed(const QString &what)
    {
        return DiskUsageError({DiskUsageErrorCode::Case::policyExecutionFailed, what},
                              QStringLiteral("policyExecutionFailed(%1)").arg(what));
    }
    static DiskUsageError vaultRequired()
    {
        return DiskUsageError({DiskUsageErrorCode::Case::vaultRequired, {}}, QStringLiteral("vaultRequired"));
    }

    DiskUsageErrorCode::Case errorCase() const { return code().errorCase; }
    const QString &detail() const { return code().detail; }

private:
    DiskUsageError(DiskUsageErrorCode code, QString message)
        : ComponentError(std::move(code), std::move(message), ErrorDomain::storage)
    {
    }
};

} // namespace Corvane
