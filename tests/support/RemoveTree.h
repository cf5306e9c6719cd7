#pragma once

// Removes a file or a folder with everything in it, by the bytes of its
// names: a name that is not UTF-8 is removed like any other (Qt's folder
// removal decodes names and then cannot find such a file again), a folder a
// test made read-only or unsearchable is opened up first, and a symbolic
// link goes itself, never what it points at. Plain system calls only, so a
// process that forked from a threaded one may use it too.
//
//   removeTree(QFile::encodeName(path).constData());

namespace Corvane::Testing {

// True when nothing is left at `path` (nothing there counts too).
bool removeTree(const char *path);

} // namespace Corvane::Testing
