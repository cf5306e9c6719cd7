#pragma once

#include <QByteArray>
#include <QUrl>

#include <optional>

namespace Corvane {

// How a recording refers to its audio file: a bookmark (Platform/Bookmark,
// the file's absolute path) stored in Recording::audioFileURL. Resolving
// gives the file's current location; when the recordings folder has moved
// (another data home, a restored backup) a bookmark into an old
// ".../Corvane/recordings/" folder whose file is gone is remapped to the file
// of the same name in the current recordings folder.
//
// Stateless; may run on any thread; touches only the file system (existence
// checks). Nothing here throws.
namespace RecordingBookmark {

// The bookmark of a local file, or none (logged) for a URL that is not a
// local file.
std::optional<QByteArray> makeBookmark(const QUrl &fileURL);

// The file a bookmark names, remapped into `recordingsDirectory` when the
// named file is gone and the remap finds it there. None (logged) when the
// bookmark cannot be read at all; a file that is gone and cannot be remapped
// comes back as its dead URL (the caller finds out when it opens it).
std::optional<QUrl> resolveBookmark(const QByteArray &bookmark, const QUrl &recordingsDirectory);

// The remap candidate for a resolved file: when its folder is named exactly
// "recordings" inside a folder named exactly "Corvane" (letter case counts),
// the file of the same name in `recordingsDirectory`; otherwise none. Does
// not check that the candidate exists.
std::optional<QUrl> canonicalRemap(const QUrl &resolvedFile, const QUrl &recordingsDirectory);

} // namespace RecordingBookmark

} // namespace Corvane
