/*
 * Finds a meeting application's desktop entry by trying its ids against a list of folders, and
 * parses the file for name and icon. find() builds the candidate paths and leaves it to read() to
 * decide whether a file counts as an installed application. Nothing is cached.
 */
#include "Corvane/Screens/RecordMeetings/MeetingApplicationDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Corvane::MeetingApplicationDirectory {

std::optional<InstalledApplication> read(const QString &desktopFile)
{
    QFile file(desktopFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    bool inMainGroup = false;
    QString type;
    bool hidden = false;
    InstalledApplication entry{desktopFile, {}, {}};
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // Every group header switches the flag, so keys of later groups, such as the Name of a
        // desktop action, cannot overwrite those of the main group.
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // Skips lines without "=" and lines with nothing before it.
        if (equals <= 0)
            continue;
        // Only the unlocalised keys: "Name[de]" is not "Name".
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("Name"))
            entry.name = value;
        else if (key == QLatin1String("Icon"))
            entry.icon = value;
        else if (key == QLatin1String("Type"))
            type = value;
        else if ((key == QLatin1String("Hidden") || key == QLatin1String("NoDisplay"))
                 && value == QLatin1String("true"))
            hidden = true;
    }
    // Checked only after the whole file is read, since the keys may come in any order.
    if (hidden || type != QLatin1String("Application") || entry.name.isEmpty())
        return std::nullopt;
    return entry;
}

std::optional<InstalledApplication> find(const MeetingApplication &application, const QStringList &folders)
{
    for (const QString &id : application.desktopFileIds) {
        // An id is a file name, never a path.
        if (id.isEmpty() || id.contains(QLatin1Char('/')) || id.startsWith(QLatin1Char('.')))
            continue;
        // The order of ids outranks the order of folders: the first id is tried in every folder
        // before the second id is tried at all.
        for (const QString &folder : folders) {
            const QString path = QDir(folder).filePath(id + QStringLiteral(".desktop"));
            if (!QFileInfo(path).isFile())
                continue;
            if (auto entry = read(path))
                return entry;
        }
    }
    return std::nullopt;
}

} // namespace Corvane::MeetingApplicationDirectory
