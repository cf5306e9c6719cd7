#include "Corvane/DesignSystem/SymbolImageProvider.h"

#include "Corvane/DesignSystem/SymbolTable.h"
#include "Platform/Logging/Logger.h"

#include <QColor>
#include <QPainter>
#include <QSvgRenderer>

namespace Corvane {

namespace {

const Logger &symbolImageProviderLog()
{
    static const Logger logger = Logger::make(QStringLiteral("SymbolImageProvider"));
    return logger;
}

SymbolTable::Weight weightFrom(QStringView text)
{
    if (text == u"light")
        return SymbolTable::Weight::Light;
    if (text == u"bold")
        return SymbolTable::Weight::Bold;
    if (text == u"fill")
        return SymbolTable::Weight::Fill;
    return SymbolTable::Weight::Regular;
}

} // namespace

SymbolImageProvider::SymbolImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage SymbolImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const QStringList parts = id.split(u'/');
    bool sideOk = false;
    const int side = parts.value(3).toInt(&sideOk);
    // The size the item asks for wins: a control's icon (a menu entry's)
    // asks for its icon size, while the side in the name is only what a
    // symbol without a size of its own is drawn at.
    QSize target(16, 16);
    if (requestedSize.width() > 0 || requestedSize.height() > 0)
        target = QSize(requestedSize.width() > 0 ? requestedSize.width() : requestedSize.height(),
                       requestedSize.height() > 0 ? requestedSize.height() : requestedSize.width());
    else if (sideOk && side >= 1 && side <= 1024)
        target = QSize(side, side);
    if (size)
        *size = target;
    QImage image(target, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);

    const QString name = parts.value(0);
    const QColor color(QLatin1Char('#') + parts.value(2));
    const std::optional<QString> path = SymbolTable::resourcePath(name, weightFrom(parts.value(1)));
    if (!path || !color.isValid()) {
        symbolImageProviderLog().error(u"No symbol for %1", pub(id));
        return image;
    }
    QSvgRenderer renderer(*path);
    if (!renderer.isValid()) {
        symbolImageProviderLog().error(u"The symbol file %1 cannot be drawn", pub(*path));
        return image;
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(target)));
    // The SVGs draw in currentColor (black here); keep their coverage, take the colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    return image;
}

} // namespace Corvane
