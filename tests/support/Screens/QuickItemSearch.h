#pragma once

#include <QString>

class QQuickItem;

namespace Corvane::Testing {

// The first item at or under `root` (visual children, delegates too) with
// this object name; null when there is none or `root` is null.
QQuickItem *findQuickItem(QQuickItem *root, const QString &objectName);

} // namespace Corvane::Testing
