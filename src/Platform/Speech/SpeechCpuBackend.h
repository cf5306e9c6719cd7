#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace Corvane {

// The speech library's processor code. It is built once per instruction-set
// level (plain x86-64, SSE4.2, AVX2, AVX-512, ...) as loadable modules, and
// the best one this processor runs is loaded before the first model: a
// processor without AVX2 gets code it can run instead of an illegal
// instruction, and one with AVX-512 gets the faster loops.
class SpeechCpuBackend
{
public:
    struct Variant
    {
        QString name;      // the module's level, e.g. "haswell"
        QString path;      // the module file
        int score = 0;     // the module's own rating of this processor (0: cannot run here)
        QString processor; // the processor as the library describes it
    };

    // The best module this processor runs, among those in the first search
    // folder that holds any. Pure: loads nothing into the speech library.
    // nullopt with `problem` set when there is none.
    static std::optional<Variant> bestIn(const QStringList &folders, QString *problem = nullptr);

    // Loads the best module into the speech library once per process and
    // logs which one; later calls return the same (after setSearchFolders()
    // the folders must still hold a module, but the loaded one stays: the
    // library keeps one for the life of the process). Thread-safe. Throws
    // SpeechError (EngineUnavailable) when no module can be loaded: a model
    // must not be opened then, the library would have no code to run it.
    static Variant ensureLoaded();

    // Where modules are looked for, in order: beside the installed program
    // (a fixed path relative to it), then the build tree's module folder.
    static QStringList searchFolders();

    // Replaces the search folders (an empty list: the built-in ones) and
    // forgets the outcome, so that the next ensureLoaded() looks again.
    static void setSearchFolders(const QStringList &folders);
};

} // namespace Corvane
