/*
 * Tries up to two routes and reports the outcome as a value: nullopt means delivered, a PasteError
 * says why not. deliver() returns early when direct insertion succeeds; its other paths for a
 * captured target end in paste(), which turns exceptions into return values. pasteService must
 * therefore be set, whatever the strategy.
 */
#include "Integrations/TextDelivery/DictationTextDelivery.h"

namespace Corvane {

QCoro::Task<std::optional<PasteError>> DictationTextDelivery::deliver(QString text, DictationTarget target,
                                                                      PasteMode pasteMode,
                                                                      DictationInsertionStrategy strategy) const
{
    if (!target.isCaptured()) {
        logger.error(u"No target was captured; the dictated text is not delivered.");
        co_return PasteError::noTarget();
    }
    const qint32 pid = target.pid;
    if (strategy == DictationInsertionStrategy::accessibility) {
        if (accessibilityInserter) {
            // Carries the reason out of the handler, because C++ does not allow co_await inside a
            // catch block and the fallback has to run after it.
            QString failure;
            try {
                // `text` is passed as a copy here, since the fallback paste still needs it.
                co_await accessibilityInserter->insert(text, target);
                logger.debug(u"Delivered %1 chars via Accessibility to pid %2", pub(text.size()), pub(pid));
                co_return std::nullopt;
            } catch (const std::exception &error) {
                failure = QString::fromUtf8(error.what());
            }
            logger.notice(u"Accessibility insertion failed (%1); falling back to clipboard paste.", pub(failure));
        } else {
            logger.notice(u"Accessibility strategy requested but no inserter wired; using clipboard paste.");
        }
    }
    auto task = paste(std::move(text), target, pasteMode);
    co_return co_await std::move(task);
}

QCoro::Task<std::optional<PasteError>> DictationTextDelivery::paste(QString text, DictationTarget target,
                                                                    PasteMode pasteMode) const
{
    try {
        co_await pasteService->paste(std::move(text), target, pasteMode);
        co_return std::nullopt;
    } catch (const PasteError &error) {
        logger.error(u"Clipboard paste failed: %1", pub(error.message()));
        co_return error;
    } catch (const std::exception &error) {
        logger.error(u"Clipboard paste failed with unexpected error: %1", pub(QString::fromUtf8(error.what())));
        // The original error survives only in the log; the caller sees code -1.
        co_return PasteError::synthesisFailed(-1);
    }
}

} // namespace Corvane
