/*
 * Answers questions about the display by running xdotool and xwininfo and picking the numbers out
 * of their text, while screenshots come over an xcb connection opened for each grab. Windows
 * travel between the functions as the id strings xdotool prints, so what visibleWindowsOf()
 * returns goes straight into geometry(), shapeExtents() or activate(). Nothing is kept between
 * calls, and output that cannot be parsed gives an empty rectangle or size.
 */
#include "support/TestDisplay.h"

#include "support/RunTask.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace Corvane::Testing::TestDisplay {

namespace {

// Blocks for about 35 seconds at most: 30 for the tool to end, then 5 more after a kill. What a
// killed tool had printed by then is still returned, and its exit code reads as -1.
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

// "Position: 10,-20" with "Geometry: 800x600" gives QRect(10, -20, 800, 600). A window that closed
// after it was listed gives an empty rectangle, whose width of 0 keeps it from being picked by
// waitForWideWindowOf().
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
    // The text has the size before the offset, while QRect takes the offset first: "200x100+5-3"
    // becomes QRect(5, -3, 200, 100). The signs are captured with the offsets.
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
            // Starts from 0 at each poll. With a minimum of 800 and windows 300, 900 and 1200
            // wide, the 1200 one is kept whatever their order.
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
    // Samples every fourth pixel in both directions: a 100 by 100 area takes 625 reads. The area
    // is not empty here, so at least one pixel is counted and the division below is defined.
    for (int y = inside.top(); y <= inside.bottom(); y += 4) {
        for (int x = inside.left(); x <= inside.right(); x += 4) {
            ++all;
            const QRgb pixel = image.pixel(x, y);
            // (3, 3, 3) still counts as black, (4, 0, 0) as drawn.
            if (qRed(pixel) > 3 || qGreen(pixel) > 3 || qBlue(pixel) > 3)
                ++drawn;
        }
    }
    return double(drawn) / double(all);
}

QImage grabScreen()
{
    // Read straight from the X server: a screenshot per check of a settling
    // window must not cost a program start and a PNG encoding each time.
    int screenNumber = 0;
    const QByteArray display = qgetenv("DISPLAY");
    // xcb_connect() returns an object even when it fails, so the error has to be asked for
    // separately, and the object is disconnected in either case.
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(display.constData(), &screenNumber), &xcb_disconnect);
    if (xcb_connection_has_error(connection.get()))
        return {};
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0)
        return {};
    const xcb_screen_t *screen = screens.data;
    const int width = screen->width_in_pixels;
    const int height = screen->height_in_pixels;
    const xcb_get_image_cookie_t cookie = xcb_get_image(connection.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root,
                                                        0, 0, uint16_t(width), uint16_t(height), ~0u);
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
        xcb_get_image_reply(connection.get(), cookie, nullptr), &std::free);
    // The test display is 24 bits deep in 32-bit pixels, as QImage's RGB32.
    if (!reply || reply->depth != 24 || xcb_get_image_data_length(reply.get()) != width * height * 4)
        return {};
    // This QImage only wraps the reply's memory, which is freed on return; copy() gives the result
    // pixels of its own.
    return QImage(xcb_get_image_data(reply.get()), width, height, width * 4, QImage::Format_RGB32).copy();
}

QImage screenshot(const QString &path)
{
    QImage image = grabScreen();
    if (image.isNull())
        return image;
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path))
        return {};
    return image;
}

} // namespace Corvane::Testing::TestDisplay
