#pragma once

// A profile as a person has it after months of use, in a temporary XDG home:
// a store file of `transcripts` transcripts with realistic segments (20 to 80
// lines of 8 to 14 words, two voices, a recording of matching length each,
// made over two years), onboarding done and the model picker already
// offered, the search index caught up. `transcripts` 0 leaves an empty
// library (the store file is made as the program would make it).
//
//   LibraryOnDisk library(10'000);
//   environment = library.environment();

#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <functional>

namespace Corvane {
class ModelContext;
class Schema;
}

namespace Corvane::Bench {

class LibraryOnDisk
{
public:
    // The store is written at `schema` (one of the migration plan's; none:
    // the current one), for an earlier build of the program that knows no
    // later version.
    explicit LibraryOnDisk(int transcripts, const Schema *schema = nullptr);
    // Another profile with a copy of `from`'s files.
    struct CopyOf
    {
        const LibraryOnDisk &from;
    };
    explicit LibraryOnDisk(CopyOf copy);

    // Adds to the library through the program's own store code (the
    // profile's store file), saved after `fill`.
    void add(const std::function<void(ModelContext &)> &fill);

    // The system's environment with this profile's XDG folders.
    QProcessEnvironment environment() const;
    // After a launch of the program over this profile has ended: waits (up
    // to 10 s) until its bus name is free, and ends the helpers it started
    // (login agents that outlive it), so the next launch starts alike.
    void waitUntilProgramGone() const;
    QString dataHome() const { return m_home.filePath(QStringLiteral("data")); }
    int segments() const { return m_segments; }

private:
    void addTranscripts(ModelContext &context, int transcripts);

    QTemporaryDir m_home;
    const Schema *m_schema = nullptr;
    int m_segments = 0;
};

} // namespace Corvane::Bench
