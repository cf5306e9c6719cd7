#include "support/TestDisplay.h"

#include "support/RunTask.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace Corvane::Testing::TestDisplay {

namespace {

QString runTool(const QString &program, const QStringList &arguments, int *exitCode = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30'000)) {
        process.kill();
        process.waitForFinished(5'000);
    }
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace

QString xdotool(const QStringList &arguments)
{
    return runTool(QStringLiteral("xdotool"), arguments);
}

QStringList visibleWindowsOf(qint64 processId, const QString &titlePattern)
{
    QStringList arguments{QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                          QString::number(processId)};
    // xdotool matches any one condition unless told to match all.
    if (!titlePattern.isEmpty())
        arguments << QStringLiteral("--all") << QStringLiteral("--name") << titlePattern;
    return xdotool(arguments).split(u'\n', Qt::SkipEmptyParts);
}

QRect geometry(const QString &window)
{
    const QString text = xdotool({QStringLiteral("getwindowgeometry"), window});
    const auto position = QRegularExpression(QStringLiteral("Position: (-?\\d+),(-?\\d+)")).match(text);
    const auto size = QRegularExpression(QStringLiteral("Geometry: (\\d+)x(\\d+)")).match(text);
    if (!position.hasMatch() || !size.hasMatch())
        return {};
    return {position.captured(1).toInt(), position.captured(2).toInt(), size.captured(1).toInt(),
            size.captured(2).toInt()};
}

QSize size()
{
    const QStringList parts = xdotool({QStringLiteral("getdisplaygeometry")}).split(u' ');
    return parts.size() == 2 ? QSize(parts[0].toInt(), parts[1].toInt()) : QSize();
}

QRect shapeExtents(const QString &window)
{
    const QString text = runTool(QStringLiteral("xwininfo"), {QStringLiteral("-shape"), QStringLiteral("-id"), window});
    const auto extents =
        QRegularExpression(QStringLiteral("Window shape extents:\\s+(\\d+)x(\\d+)([+-]\\d+)([+-]\\d+)")).match(text);
    if (!extents.hasMatch())
        return {};
    return {extents.captured(3).toInt(), extents.captured(4).toInt(), extents.captured(1).toInt(),
            extents.captured(2).toInt()};
}

QString activeWindow()
{
    return xdotool({QStringLiteral("getactivewindow")});
}

void activate(const QString &window)
{
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
}

QString waitForWideWindowOf(qint64 processId, int minimumWidth)
{
    QString found;
    waitUntil(
        [&] {
            int widest = 0;
            for (const QString &id : visibleWindowsOf(processId)) {
                const int width = geometry(id).width();
                if (width >= minimumWidth && width > widest) {
                    widest = width;
                    found = id;
                }
            }
            return !found.isEmpty();
        },
        std::chrono::minutes(1));
    return found;
}

double drawnShare(const QImage &image, const QRect &area)
{
    const QRect inside = area.intersected(image.rect());
    if (inside.isEmpty())
        return 0;
    qint64 drawn = 0;
    qint64 all = 0;
    for (int y = inside.top(); y <= inside.bottom(); y += 4) {
        for (int x = inside.left(); x <= inside.right(); x += 4) {
            ++all;
            const QRgb pixel = image.pixel(x, y);
            if (qRed(pixel) > 3 || qGreen(pixel) > 3 || qBlue(pixel) > 3)
                ++drawn;
        }
    }
    return double(drawn) / double(all);
}

QImage screenshot(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::remove(path);
    int exitCode = -1;
    runTool(QStringLiteral("ffmpeg"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("x11grab"),
             QStringLiteral("-i"), qEnvironmentVariable("DISPLAY"), QStringLiteral("-frames:v"), QStringLiteral("1"),
             QStringLiteral("-y"), path},
            &exitCode);
    return exitCode == 0 ? QImage(path) : QImage();
}

} // namespace Corvane::Testing::TestDisplay
