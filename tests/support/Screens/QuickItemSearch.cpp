/*
 * Walks the visual item tree depth-first, testing an item before its children.
 */
#include "QuickItemSearch.h"

#include <QQuickItem>

namespace Corvane::Testing {

QQuickItem *findQuickItem(QQuickItem *root, const QString &objectName)
{
    if (!root)
        return nullptr;
    if (root->objectName() == objectName)
        return root;
    // A match deep inside one child wins over a later sibling that matches itself.
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = findQuickItem(child, objectName))
            return found;
    }
    return nullptr;
}

} // namespace Corvane::Testing
