#pragma once

// Tests and the demo build: remembers every insertion; throws the given error
// instead when one was set.

#include "Integrations/TextDelivery/AccessibilityTextInserter.h"

#include <QList>
#include <QPair>

#include <exception>

namespace Corvane {

class FakeAccessibilityTextInserter final : public AccessibilityTextInserter
{
public:
    explicit FakeAccessibilityTextInserter(std::exception_ptr errorToThrow = nullptr)
        : m_error(std::move(errorToThrow))
    {
    }

    QCoro::Task<void> insert(QString text, DictationTarget target) override;

    const QList<QPair<QString, qint32>> &insertions() const { return m_insertions; }

private:
    std::exception_ptr m_error;
    QList<QPair<QString, qint32>> m_insertions;
};

} // namespace Corvane
