/*
 * Builds a window mask from the outlines of named items and keeps it current. clipToItems() looks
 * the items up once, connects their geometry and visibility signals to a shared closure, and runs
 * it once at the end for the first mask.
 */
#include "Corvane/Shell/WindowShape.h"

#include <QList>
#include <QPainterPath>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegion>

#include <memory>

namespace Corvane::WindowShape {

namespace {

QRegion outlineOf(const QQuickItem &item)
{
    // An item without the property yields 0, which means square corners.
    const qreal radius = item.property("radius").toReal();
    QPainterPath outline;
    outline.addRoundedRect(item.mapRectToScene(QRectF(0, 0, item.width(), item.height())), radius, radius);
    return QRegion(outline.toFillPolygon().toPolygon());
}

} // namespace

bool clipToItems(QQuickWindow &window, const QStringList &objectNames)
{
    QList<QPointer<QQuickItem>> items;
    for (const QString &name : objectNames) {
        // Names that are not found are skipped; the rest still shape the window.
        if (auto *item = window.findChild<QQuickItem *>(name))
            items.append(item);
    }
    if (items.isEmpty())
        return false;
    const auto fit = [target = QPointer<QQuickWindow>(&window), items] {
        if (!target)
            return;
        QRegion shape;
        for (const QPointer<QQuickItem> &item : items) {
            // isVisible() is also false when an ancestor is hidden, so such an item adds nothing.
            if (item && item->isVisible() && item->width() > 0 && item->height() > 0)
                shape += outlineOf(*item);
        }
        // An empty region would lift the clip and show the whole window.
        if (!shape.isEmpty() && shape != target->mask())
            target->setMask(shape);
    };
    // An item's place in the window changes with its own geometry and with
    // every ancestor's position.
    for (const QPointer<QQuickItem> &item : items) {
        for (auto changed : {&QQuickItem::widthChanged, &QQuickItem::heightChanged, &QQuickItem::visibleChanged})
            QObject::connect(item, changed, &window, fit);
        // Starts at the item itself, so its own moves are covered too.
        for (QQuickItem *moving = item; moving; moving = moving->parentItem()) {
            QObject::connect(moving, &QQuickItem::xChanged, &window, fit);
            QObject::connect(moving, &QQuickItem::yChanged, &window, fit);
        }
    }
    // The signals report later changes only, so the first mask is set here.
    fit();
    return true;
}

} // namespace Corvane::WindowShape
