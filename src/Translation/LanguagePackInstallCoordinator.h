#pragma once

// The one channel through which screens ask for the language assets of a
// translation pair. requestInstall() moves to installing the pair (a repeated
// request for the pair already being prepared changes nothing) and hands the
// pair to the system's preparation; performInstall() carries it out and ends
// in finished or failed (with the error's description), clearing the pair.
//
// This system has no on-device translation engine and so nothing that could
// prepare a pair: built without a preparation maker, every request ends at
// once in failed with unavailableReason(). The contract stays so that a
// system with such an engine only has to supply the maker. Main thread.

#include "Translation/TranslationLanguage.h"
#include "Platform/Logging/Logger.h"

#include <QObject>
#include <QPointer>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace Corvane {

class LanguagePackPreparation;

class LanguagePackInstallCoordinator : public QObject
{
    Q_OBJECT

public:
    struct InstallState
    {
        enum class Kind { idle, installing, finished, failed };
        Kind kind = Kind::idle;
        std::optional<TranslationLanguage> source; // installing, finished
        std::optional<TranslationLanguage> target;
        QString message; // failed

        static InstallState installing(TranslationLanguage source, TranslationLanguage target);
        static InstallState finished(TranslationLanguage source, TranslationLanguage target);
        static InstallState failed(QString message);
        bool operator==(const InstallState &) const = default;
    };

    // The pair handed to the system, as BCP 47 tags.
    struct Configuration
    {
        QString source;
        QString target;
        bool operator==(const Configuration &) const = default;
    };

    using PreparationMaker = std::function<std::unique_ptr<LanguagePackPreparation>(const Configuration &)>;

    // Without a maker, nothing can be prepared (this system).
    explicit LanguagePackInstallCoordinator(PreparationMaker makePreparation = {}, QObject *parent = nullptr);
    ~LanguagePackInstallCoordinator() override;

    static QString unavailableReason();

    const InstallState &state() const { return m_state; }
    const std::optional<Configuration> &configuration() const { return m_configuration; }

    void requestInstall(const TranslationLanguage &source, const TranslationLanguage &target);
    // Carries out the requested preparation; does nothing unless installing.
    // Never throws.
    QCoro::Task<void> performInstall(LanguagePackPreparation &preparation);

Q_SIGNALS:
    void stateChanged();

private:
    void setState(InstallState state);
    static QCoro::Task<void> runPreparation(QPointer<LanguagePackInstallCoordinator> self,
                                            std::unique_ptr<LanguagePackPreparation> preparation);

    PreparationMaker m_makePreparation;
    InstallState m_state;
    std::optional<Configuration> m_configuration;
    Logger m_log;
};

} // namespace Corvane
