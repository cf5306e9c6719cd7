#include "support/RemoveTree.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Corvane::Testing {

namespace {

bool removeAt(int parent, const char *name);

// Empties the folder open as `folder` (the descriptor is closed).
bool removeEntries(int folder)
{
    DIR *listing = ::fdopendir(folder);
    if (!listing) {
        ::close(folder);
        return false;
    }
    // Read whole before anything goes: a folder changed while it is read
    // may list an entry twice or not at all.
    std::vector<std::string> names;
    while (const dirent *entry = ::readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    bool removed = true;
    for (const std::string &name : names)
        removed = removeAt(::dirfd(listing), name.c_str()) && removed;
    ::closedir(listing);
    return removed;
}

bool removeAt(int parent, const char *name)
{
    // Anything but a folder (a link to one too) goes at once.
    if (::unlinkat(parent, name, 0) == 0 || errno == ENOENT)
        return true;
    if (errno != EISDIR && errno != EPERM)
        return false;
    struct stat info{};
    if (::fstatat(parent, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(info.st_mode))
        return false;
    // Its entries can only go once it can be listed and written.
    if ((info.st_mode & S_IRWXU) != S_IRWXU)
        ::fchmodat(parent, name, (info.st_mode & 07777) | S_IRWXU, 0);
    const int folder = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return false;
    const bool emptied = removeEntries(folder);
    return (::unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT) && emptied;
}

} // namespace

bool removeTree(const char *path)
{
    return path && *path && removeAt(AT_FDCWD, path);
}

} // namespace Corvane::Testing
