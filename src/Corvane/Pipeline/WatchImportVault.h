#pragma once

// Where a watched file moves before it is transcribed: the "source" folder of
// the user's vault, when a vault is configured. Without one (every pipeline
// the app builds for watched folders today) files are transcribed where they
// arrived.

#include <QString>

namespace Corvane {

class WatchImportVault
{
public:
    virtual ~WatchImportVault() = default;
    virtual bool isConfigured() const = 0;
    // Creates the vault's subfolders when missing and returns the "source"
    // folder's path. Throws when they cannot be created.
    virtual QString ensureSourceFolder() = 0;
};

} // namespace Corvane
