/*
 * Checks the preconditions on the calling side, does the edit on a worker thread and translates
 * platform errors into AccessibilityInsertionError. Awaiting the worker keeps the caller's thread
 * free while the other application is contacted. Normal completion means the editor call returned
 * without an error.
 */
#include "Integrations/TextDelivery/RealAccessibilityTextInserter.h"

#include "Integrations/TextDelivery/AccessibilityInsertionError.h"
#include "Platform/Accessibility/AccessibilityError.h"
#include "Platform/Accessibility/AtspiTextEditor.h"
#include "Platform/Worker.h"

#include <optional>

namespace Corvane {

RealAccessibilityTextInserter::RealAccessibilityTextInserter(std::function<bool()> isTrusted)
    : m_isTrusted(std::move(isTrusted))
    , m_log(Logger::make(QStringLiteral("RealAccessibilityTextInserter")))
{
}

QCoro::Task<void> RealAccessibilityTextInserter::insert(QString text, DictationTarget target)
{
    using Code = AccessibilityInsertionError::Code;
    if (!m_isTrusted())
        throw AccessibilityInsertionError(Code::notTrusted, QStringLiteral("notTrusted"));
    // A target known only by its window (pid 0) counts as captured but gives no process to search,
    // so it is turned down here.
    if (target.pid <= 0)
        throw AccessibilityInsertionError(Code::noFocusedElement, QStringLiteral("noFocusedElement"));
    const qint32 pid = target.pid;
    // The lambda owns copies of pid and text, and hands an AccessibilityError back as a value to
    // be translated after the await.
    auto inserting = runOnWorker([pid, text]() -> std::optional<AccessibilityError> {
        try {
            AtspiTextEditor::insertAtCaret(pid, text);
            return std::nullopt;
        } catch (const AccessibilityError &error) {
            return error;
        }
    });
    const auto failure = co_await std::move(inserting);
    if (failure) {
        // Each case throws, so the log line below is for success; a new error code needs its own
        // case here.
        switch (failure->code()) {
        case AccessibilityError::Code::busUnavailable:
            throw AccessibilityInsertionError(Code::notTrusted, QStringLiteral("notTrusted"));
        case AccessibilityError::Code::noApplication:
        case AccessibilityError::Code::noFocusedElement:
            throw AccessibilityInsertionError(Code::noFocusedElement, QStringLiteral("noFocusedElement"));
        case AccessibilityError::Code::notEditable:
            throw AccessibilityInsertionError(Code::notSettable, QStringLiteral("notSettable"));
        case AccessibilityError::Code::requestFailed:
            throw AccessibilityInsertionError(
                Code::setFailed, QStringLiteral("setFailed(%1)").arg(failure->requestCode()), failure->requestCode());
        }
    }
    m_log.debug(u"Inserted %1 chars at caret of pid %2", pub(qint64(text.size())), pub(pid));
}

} // namespace Corvane
