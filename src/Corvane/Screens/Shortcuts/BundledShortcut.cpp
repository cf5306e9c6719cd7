/*
 * Builds the list of shipped scripts from a folder: load() filters and sorts the file names, then
 * takes each entry's id and title from the name and its summary from the text file beside the
 * script. Whatever cannot be read ends in an empty list or the default summary, so callers get no
 * error to handle. The result of folder() can go straight to load(), which accepts an empty path.
 */
#include "Corvane/Screens/Shortcuts/BundledShortcut.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace Corvane {

namespace {

constexpr qint64 longestSummary = 64 * 1024;

QString defaultSummary()
{
    //% "A script for the command line."
    return qtTrId("settings.shortcuts.appShortcuts.defaultSummary");
}

QString summaryOf(const QString &scriptPath)
{
    QFileInfo script(scriptPath);
    // Only the last suffix is replaced: "a.b.sh" looks for "a.b.txt".
    QFile file(script.dir().filePath(script.completeBaseName() + QStringLiteral(".txt")));
    if (!QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly))
        return defaultSummary();
    const QByteArray bytes = file.read(longestSummary);
    // Stateless makes a character cut off at the end of the bytes count as an error, so a text
    // split there by the read limit gives the default summary.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (utf8.hasError())
        return defaultSummary();
    return text.trimmed();
}

} // namespace

QString BundledShortcut::titleOf(const QString &id)
{
    QString title;
    for (qsizetype i = 0; i < id.size(); ++i) {
        if (i > 0 && id.at(i).isUpper())
            title += u' ';
        title += id.at(i);
    }
    return title;
}

std::vector<BundledShortcut> BundledShortcut::load(const QString &folder)
{
    if (folder.isEmpty())
        return {};
    const QDir dir(folder);
    if (!dir.exists())
        return {};
    QStringList names = dir.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::NoSort);
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const QString &name) {
                                   return name.startsWith(u'.') || QFileInfo(name).suffix() != QLatin1String("sh");
                               }),
                names.end());
    // By code unit, not by locale: capitals sort before small letters.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) { return a.compare(b) < 0; });
    std::vector<BundledShortcut> shortcuts;
    for (const QString &name : names) {
        const QString path = dir.filePath(name);
        // The kept names all end in ".sh", so ids differ whenever file names do and can serve as
        // row keys.
        const QString id = QFileInfo(name).completeBaseName();
        shortcuts.push_back({id, titleOf(id), summaryOf(path), QUrl::fromLocalFile(path)});
    }
    return shortcuts;
}

QString BundledShortcut::folder(const QString &fallback)
{
    // For a program in /usr/bin this gives /usr/share/corvane/shortcuts.
    const QString installed =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/corvane/shortcuts"));
    if (QFileInfo(installed).isDir())
        return installed;
    return QFileInfo(fallback).isDir() ? fallback : QString();
}

} // namespace Corvane
