/*
 * Assembles the application's container of services, either over the real store or as a
 * self-contained demo. Both paths fill the groups in the same order, because later groups are
 * handed members of earlier ones: the store goes to the AI group, its credentials and network
 * session go to the integrations, and the lifecycle group is built over the other six. The real
 * path is a coroutine that suspends while the store opens and the AI group is built; the demo is
 * built in one plain call.
 */
#include "Corvane/App/AppServices.h"

#include "Platform/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace Corvane {

namespace {

// An installed program finds the helpers it starts in its libexec folder
// (bin/../libexec/corvane); one run from its build folder has them beside it.
QString defaultHelperDirectory()
{
    const QString programDirectory = QCoreApplication::applicationDirPath();
    // From /opt/x/bin with ../libexec/corvane, cleanPath gives /opt/x/libexec/corvane; if that is
    // not a folder, as in a build tree, the program's own folder is used.
    const QString installed =
        QDir::cleanPath(programDirectory + QLatin1Char('/') + QLatin1String(CORVANE_INSTALLED_HELPERS_DIR));
    return QFileInfo(installed).isDir() ? installed : programDirectory;
}

} // namespace

QCoro::Task<std::shared_ptr<AppServices>> AppServices::production(UserDefaults &defaults, Options options)
{
    // Each group is finished before the next begins; a throw leaves through
    // here and releases every group already built with `services`.
    auto services = std::make_shared<AppServices>();
    // A plain pointer to the caller's settings. The coroutine holds the parameter by reference
    // too, so the settings must stay alive while it is suspended, whereas options was copied into
    // its frame.
    services->defaults = &defaults;
    // A QCoro task starts running when called; the co_await waits for it and rethrows its
    // exception, so nothing below runs without an open store.
    auto opening = PersistenceServices::production();
    services->persistence = co_await std::move(opening);
    services->recording = RecordingServices::production(defaults);
    services->transcription = TranscriptionServices::production(services->persistence.modelContainer, defaults);
    auto buildingAI = AIServices::production(defaults, services->persistence.modelContainer, services->transcription);
    services->ai = co_await std::move(buildingAI);
    const QString helperDirectory =
        options.helperDirectory.isEmpty() ? defaultHelperDirectory() : options.helperDirectory;
    // Needs the finished AI group, whose credential store and network session are passed on here.
    services->integrations = IntegrationsServices::production(
        helperDirectory,
        {defaults, services->persistence.modelContainer, services->ai.credentialStore, services->ai.httpSession});
    services->diagnostics = DiagnosticsServices::production(services->integrations);
    services->lifecycle = LifecycleServices::build(defaults, services->persistence, services->recording,
                                                   services->transcription, services->ai, services->integrations,
                                                   services->diagnostics);
    // Adds to the group that build() has just returned, so it must follow that assignment, which
    // would otherwise overwrite what it added.
    services->lifecycle.addMeetingsAndDictation(defaults, services->persistence, services->recording,
                                                services->transcription, services->ai);
    services->lifecycle.addUpdates(defaults, services->ai, services->diagnostics);
    co_return services;
}

std::shared_ptr<AppServices> AppServices::demo()
{
    auto services = std::make_shared<AppServices>();
    services->isDemo = true;
    // QTemporaryDir deletes its folder when destroyed, which happens once the last copy of the
    // container sharing it is gone.
    services->demoSandbox = std::make_shared<QTemporaryDir>();
    services->demoDefaults = std::make_shared<UserDefaults>(
        services->demoSandbox->filePath(QStringLiteral("defaults.json")));
    UserDefaults &defaults = *services->demoDefaults;
    // Points into the settings object that demoDefaults owns, so the pointer stays valid in copies
    // of the container too.
    services->defaults = &defaults;
    services->persistence = PersistenceServices::demo();
    services->recording = RecordingServices::demo();
    services->transcription = TranscriptionServices::demo();
    services->ai = AIServices::demo(defaults, services->persistence.modelContainer);
    services->integrations = IntegrationsServices::demo(
        {defaults, services->persistence.modelContainer, services->ai.credentialStore, services->ai.httpSession});
    services->diagnostics = DiagnosticsServices::demo();
    services->lifecycle = LifecycleServices::build(defaults, services->persistence, services->recording,
                                                   services->transcription, services->ai, services->integrations,
                                                   services->diagnostics);
    // The demo stops after this step: unlike the production path, it adds no updates to the
    // lifecycle group.
    services->lifecycle.addMeetingsAndDictation(defaults, services->persistence, services->recording,
                                                services->transcription, services->ai);
    return services;
}

} // namespace Corvane
