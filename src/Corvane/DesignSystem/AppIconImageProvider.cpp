/*
 * Resolves an image id into an icon image by splitting it at the first slash, then reading an
 * absolute path from disk or asking the icon theme for a name.
 */
#include "Corvane/DesignSystem/AppIconImageProvider.h"

#include <QFileInfo>
#include <QIcon>
#include <QImageReader>

namespace Corvane {

AppIconImageProvider::AppIconImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage AppIconImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    // Only the first slash splits: "48//usr/a.png" gives 48 and "/usr/a.png". An id that begins
    // with a slash carries no size and is taken whole as the icon.
    const qsizetype slash = id.indexOf(QLatin1Char('/'));
    bool ok = false;
    int side = slash > 0 ? id.left(slash).toInt(&ok) : 0;
    if (!ok || side < 1 || side > 1024)
        side = requestedSize.width() > 0 ? std::min(requestedSize.width(), 1024) : 32;
    const QString icon = slash > 0 ? id.mid(slash + 1) : id;

    QImage image;
    if (QFileInfo(icon).isAbsolute()) {
        QImageReader reader(icon);
        reader.setScaledSize(QSize(side, side));
        image = reader.read();
    } else if (!icon.isEmpty()) {
        const QIcon themed = QIcon::fromTheme(icon);
        if (!themed.isNull())
            image = themed.pixmap(QSize(side, side)).toImage();
    }
    // A theme may hand back a smaller pixmap than asked for.
    if (!image.isNull() && image.size() != QSize(side, side))
        image = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (size)
        *size = image.size();
    return image;
}

} // namespace Corvane
