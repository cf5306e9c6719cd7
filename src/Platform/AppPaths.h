#pragma once

#include <QString>

namespace Corvane {

// The folders Corvane keeps its files in, following the XDG base directory
// rules. Each honours its environment variable at every call, so tests that
// point XDG_DATA_HOME (and friends) at a temporary folder are redirected.
class AppPaths
{
public:
    static QString dataHome();   // $XDG_DATA_HOME or ~/.local/share
    static QString cacheHome();  // $XDG_CACHE_HOME or ~/.cache
    static QString configHome(); // $XDG_CONFIG_HOME or ~/.config
    static QString runtimeDir(); // $XDG_RUNTIME_DIR, else a private folder under the temp dir

    // Corvane's own folders inside the above ("Corvane" in each).
    static QString appDataDir(); // the store, "recordings", "Models", "diagnostics"
    static QString appCacheDir();
    static QString appConfigDir();

    static QString recordingsDir(); // appDataDir()/recordings
    // The folder a group of our programs shares (the app and its helpers):
    // dataHome()/<identifier>.
    static QString appGroupDir(const QString &identifier);

    // Creates the folder with its parents; false when it cannot exist as a
    // folder. Every folder it creates is private to the user (0700, as the
    // XDG rules ask), so the library under appDataDir() is never readable by
    // other accounts; folders that exist already keep their mode.
    static bool ensureDir(const QString &path);

    // Creates the file when it is missing (keeping any content) and makes it
    // readable and writable by its owner only (0600): for the files that hold
    // the user's library (the store, recordings, speech models). False with
    // errno set when it cannot.
    static bool makePrivateFile(const QString &path);
};

} // namespace Corvane
