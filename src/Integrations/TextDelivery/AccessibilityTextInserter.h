#pragma once

// Inserts text into the focused element of a process's application through
// the accessibility interface. Throws when it cannot.

#include <QCoroTask>
#include <QString>

namespace Corvane {

class AccessibilityTextInserter
{
public:
    virtual ~AccessibilityTextInserter() = default;
    virtual QCoro::Task<void> insert(QString text, qint32 pid) = 0;
};

} // namespace Corvane
