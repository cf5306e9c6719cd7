#pragma once

// What a remembered destination folder (the vault, the Logseq pages folder) is
// right now: never chosen, usable, or chosen but unusable for a reason. Both
// stores publish one of these; screens tell the three apart.

#include <QString>

#include <variant>

namespace Corvane {

enum class FolderUnavailableReason {
    bookmarkResolveFailed, // the stored bookmark is not a local path any more
    missingDirectory,      // nothing there, or not a directory
    noReadPermission,      // the folder cannot be read or written
};

struct FolderUnconfigured
{
    bool operator==(const FolderUnconfigured &) const = default;
};

struct FolderConfigured
{
    QString rootPath; // absolute and clean
    QString name;     // the last path component, for display

    bool operator==(const FolderConfigured &) const = default;
};

struct FolderUnavailable
{
    FolderUnavailableReason reason;

    bool operator==(const FolderUnavailable &) const = default;
};

using FolderStatus = std::variant<FolderUnconfigured, FolderConfigured, FolderUnavailable>;

inline bool isConfigured(const FolderStatus &status)
{
    return std::holds_alternative<FolderConfigured>(status);
}

} // namespace Corvane
