/*
 * Runs a batch through a session created for that one call: texts go out as numbered requests, and
 * the numbers restore the input order whatever order the answers come in. Exceptions from making
 * the session or awaiting it are turned into one error type. Reordering happens after the try
 * block, so its error for a missing line reaches the caller without being wrapped or logged.
 */
#include "Translation/SessionBatchTranslator.h"

#include "Translation/TranslationError.h"
#include "Platform/CorvaneError.h"
#include "Platform/Logging/Logger.h"

#include <QHash>

namespace Corvane {

SessionBatchTranslator::SessionBatchTranslator(TranslationLanguage source, TranslationLanguage target,
                                               SessionMaker makeSession)
    : m_source(std::move(source))
    , m_target(std::move(target))
    , m_makeSession(std::move(makeSession))
{
}

QStringList SessionBatchTranslator::reorder(const QList<OnDeviceTranslationSession::Response> &responses,
                                            qsizetype count)
{
    QHash<QString, QString> byIdentifier;
    byIdentifier.reserve(responses.size());
    for (const auto &response : responses) {
        if (response.clientIdentifier)
            byIdentifier.insert(*response.clientIdentifier, response.targetText);
    }
    QStringList ordered;
    ordered.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const auto found = byIdentifier.constFind(QString::number(i));
        if (found == byIdentifier.constEnd()) {
            throw TranslationError::providerUnavailable(
                QStringLiteral("On-device translation returned no text for line %1 of %2").arg(i + 1).arg(count));
        }
        ordered.append(*found);
    }
    return ordered;
}

QCoro::Task<QStringList> SessionBatchTranslator::translate(QStringList texts)
{
    if (texts.isEmpty())
        co_return QStringList{};
    QList<OnDeviceTranslationSession::Request> requests;
    requests.reserve(texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i)
        requests.append({texts.at(i), QString::number(i)});

    const QString pair = m_source.bcp47 + QStringLiteral("->") + m_target.bcp47;
    QList<OnDeviceTranslationSession::Response> responses;
    try {
        // The session is held in the coroutine's own scope, so it outlives the await and is
        // destroyed when the try block ends.
        const std::unique_ptr<OnDeviceTranslationSession> session = m_makeSession(m_source, m_target);
        auto call = session->translations(std::move(requests));
        responses = co_await std::move(call);
    } catch (const std::exception &error) {
        // The application's own errors carry a QString message; for other exceptions only the
        // bytes of what() are at hand, decoded in the local encoding.
        const auto *ours = dynamic_cast<const CorvaneError *>(&error);
        const QString reason = ours ? ours->message() : QString::fromLocal8Bit(error.what());
        Logger::make(QStringLiteral("OnDeviceTranslation"))
            .error(u"TranslationSession %1 failed: %2", pub(pair), pub(reason));
        throw TranslationError::providerUnavailable(
            QStringLiteral("On-device translation failed (%1): %2").arg(pair, reason));
    }
    co_return reorder(responses, texts.size());
}

} // namespace Corvane
