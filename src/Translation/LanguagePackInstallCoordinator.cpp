/*
 * Drives one language pack request from installing to finished or failed and signals the changes.
 * requestInstall() records the pair in the state and passes a new preparation to runPreparation(),
 * which keeps it alive while performInstall() awaits it. The coordinator may be destroyed during
 * that wait, so both coroutines hold it through a QPointer.
 */
#include "Translation/LanguagePackInstallCoordinator.h"

#include "Translation/LanguagePackPreparation.h"
#include "Platform/CorvaneError.h"

#include <QPointer>

#include <exception>

namespace Corvane {

LanguagePackInstallCoordinator::InstallState LanguagePackInstallCoordinator::InstallState::installing(
    TranslationLanguage source, TranslationLanguage target)
{
    return {Kind::installing, std::move(source), std::move(target), {}};
}

LanguagePackInstallCoordinator::InstallState LanguagePackInstallCoordinator::InstallState::finished(
    TranslationLanguage source, TranslationLanguage target)
{
    return {Kind::finished, std::move(source), std::move(target), {}};
}

LanguagePackInstallCoordinator::InstallState LanguagePackInstallCoordinator::InstallState::failed(QString message)
{
    return {Kind::failed, std::nullopt, std::nullopt, std::move(message)};
}

LanguagePackInstallCoordinator::LanguagePackInstallCoordinator(PreparationMaker makePreparation, QObject *parent)
    : QObject(parent)
    , m_makePreparation(std::move(makePreparation))
    , m_log(Logger::make(QStringLiteral("LanguagePackInstaller")))
{
}

LanguagePackInstallCoordinator::~LanguagePackInstallCoordinator() = default;

QString LanguagePackInstallCoordinator::unavailableReason()
{
    return QStringLiteral("Language packs cannot be installed: this system has no on-device translation. "
                          "Whisper (into English) and DeepL translate instead.");
}

void LanguagePackInstallCoordinator::setState(InstallState state)
{
    // An equal state sends no signal; for example, a second request without a maker fails with the
    // same message and listeners hear nothing new.
    if (m_state == state)
        return;
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

void LanguagePackInstallCoordinator::requestInstall(const TranslationLanguage &source,
                                                    const TranslationLanguage &target)
{
    // Only a pair being installed is skipped; after finished or failed the same pair can be
    // requested again.
    if (m_state == InstallState::installing(source, target))
        return;
    m_log.info(u"Requesting language pack install %1->%2.", pub(source.bcp47), pub(target.bcp47));
    if (!m_makePreparation) {
        m_log.error(u"Language pack install failed %1->%2: %3", pub(source.bcp47), pub(target.bcp47),
                    pub(unavailableReason()));
        m_configuration.reset();
        setState(InstallState::failed(unavailableReason()));
        return;
    }
    // Must come before the preparation starts, because performInstall() takes the pair from the
    // state and returns at once unless it is installing.
    setState(InstallState::installing(source, target));
    m_configuration = Configuration{source.bcp47, target.bcp47};
    // The task handle can be dropped: a QCoro task starts at once and runs on without it.
    [[maybe_unused]] auto task = runPreparation(QPointer<LanguagePackInstallCoordinator>(this),
                                                m_makePreparation(*m_configuration));
}

// Static, with the preparation taken by value, so the coroutine frame owns it until the work ends,
// even if the coordinator goes away first.
QCoro::Task<void> LanguagePackInstallCoordinator::runPreparation(QPointer<LanguagePackInstallCoordinator> self,
                                                                 std::unique_ptr<LanguagePackPreparation> preparation)
{
    if (!self || !preparation)
        co_return;
    auto performing = self->performInstall(*preparation);
    co_await std::move(performing);
}

QCoro::Task<void> LanguagePackInstallCoordinator::performInstall(LanguagePackPreparation &preparation)
{
    if (m_state.kind != InstallState::Kind::installing)
        co_return;
    // Copied because m_state can be replaced during the wait; the log lines and the finished state
    // must name the pair this run began with.
    const TranslationLanguage source = *m_state.source;
    const TranslationLanguage target = *m_state.target;
    QPointer<LanguagePackInstallCoordinator> self(this);
    QString failure;
    try {
        auto preparing = preparation.prepareTranslation();
        co_await std::move(preparing);
    } catch (const CorvaneError &error) {
        failure = error.message();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    // After the wait this object may be gone, so no member, not even the log, is touched before
    // this check.
    if (!self)
        co_return;
    // Cleared before the state changes, so a slot on stateChanged() already sees no configuration.
    m_configuration.reset();
    // Null, not merely empty, stands for success, so a std::exception with an empty text still
    // ends in failed.
    if (failure.isNull()) {
        m_log.info(u"Language pack install finished %1->%2.", pub(source.bcp47), pub(target.bcp47));
        setState(InstallState::finished(source, target));
    } else {
        m_log.error(u"Language pack install failed %1->%2: %3", pub(source.bcp47), pub(target.bcp47), pub(failure));
        setState(InstallState::failed(failure));
    }
}

} // namespace Corvane

#include "moc_LanguagePackInstallCoordinator.cpp"
