/*
 * Backs the advanced pane with values that are mostly computed when read: the prewarm switch comes
 * from the stored settings and the program's presence from the disk, so their change signals only
 * tell the view to read again. The state held here is the last answer about the default model, the
 * count of copies awaiting their timer, and the disk usage panel, which this object owns while it
 * is open.
 */
#include "Corvane/Screens/Settings/AdvancedSettingsViewModel.h"

#include "Corvane/AppState/ScreenNavigator.h"
#include "Models/InstalledModel.h"
#include "Platform/UserDefaults.h"
#include "Transcription/Prewarm/PrewarmSettings.h"
#include "Transcription/SpeechModels/ModelStore.h"

#include <QFileInfo>
#include <QTimer>

#include <algorithm>

namespace Corvane {

AdvancedSettingsViewModel::AdvancedSettingsViewModel(Dependencies dependencies, QObject *parent)
    : ViewModel(parent)
    , m_defaults(dependencies.defaults)
    , m_models(dependencies.models)
    , m_navigator(dependencies.navigator)
    , m_programPath(std::move(dependencies.programPath))
    , m_copyText(std::move(dependencies.copyText))
    , m_copiedFeedback(dependencies.copiedFeedback)
    , m_urlExamples({"label", "urlString"})
    , m_makeDiskUsage(std::move(dependencies.makeDiskUsage))
{
    // The signal comes from the store's change notice and not from the setter, so a change made
    // elsewhere through these defaults reaches the switch too.
    m_defaults.onChange(PrewarmSettings::storageKey, this, [this](bool) { Q_EMIT prewarmEnabledChanged(); });
    m_urlExamples.setRows({
        //% "Transcribe a file"
        {QStringLiteral("corvane://transcribe?file=/path/to/file.m4a"),
         {qtTrId("settings.advanced.urlScheme.example.transcribe"),
          QStringLiteral("corvane://transcribe?file=/path/to/file.m4a")}},
        //% "Search your transcripts"
        {QStringLiteral("corvane://search?q=action%20items"),
         {qtTrId("settings.advanced.urlScheme.example.search"), QStringLiteral("corvane://search?q=action%20items")}},
        //% "Open a transcript"
        {QStringLiteral("corvane://transcript/<uuid>"),
         {qtTrId("settings.advanced.urlScheme.example.transcript"), QStringLiteral("corvane://transcript/<uuid>")}},
    });
}

QString AdvancedSettingsViewModel::shellQuoted(const QString &text)
{
    QString quoted = text;
    // A single quote cannot be escaped inside single quotes, so the string is closed, an escaped
    // quote added and the string opened again: it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString AdvancedSettingsViewModel::installCommandFor(const QString &programPath)
{
    // $HOME stands in double quotes for the shell to expand, while the program path is taken
    // literally. mkdir -p accepts an existing folder and ln -sf replaces an existing link, so the
    // command can be run again.
    return QStringLiteral("mkdir -p \"$HOME/.local/bin\" && ln -sf %1 \"$HOME/.local/bin/corvane\"")
        .arg(shellQuoted(programPath));
}

bool AdvancedSettingsViewModel::prewarmEnabled() const
{
    return PrewarmSettings::read(m_defaults).prewarmEnabled;
}

// An equal value is still written while the key is absent, so an explicit choice is stored even
// when it matches what is read without one.
void AdvancedSettingsViewModel::setPrewarmEnabled(bool enabled)
{
    // Only the setting changes; the prewarm reads it when it next runs.
    if (enabled != prewarmEnabled() || !m_defaults.contains(PrewarmSettings::storageKey))
        m_defaults.setValue(PrewarmSettings::storageKey, enabled);
}

QString AdvancedSettingsViewModel::scriptingSample() const
{
    return QStringLiteral("gdbus call --session --dest com.norrik.Corvane \\\n"
                          "    --object-path /com/norrik/Corvane/Automation \\\n"
                          "    --method com.norrik.Corvane.Automation.Transcribe '/home/me/foo.m4a'");
}

QString AdvancedSettingsViewModel::installCommand() const
{
    // Without a usable program the view still gets a command to show, built on a fixed path;
    // copyInstallCommand() does not copy it then.
    return installCommandFor(programPresent() ? m_programPath : QStringLiteral("/usr/bin/corvane"));
}

bool AdvancedSettingsViewModel::programPresent() const
{
    if (m_programPath.isEmpty())
        return false;
    // Made afresh on each call, so a program installed meanwhile is seen once refreshProgram()
    // makes the view read again.
    const QFileInfo program(m_programPath);
    return program.isFile() && program.isExecutable();
}

void AdvancedSettingsViewModel::checkDefaultModel()
{
    // The job captures the store and not this object. Null entries in the rows are skipped when
    // looking for the default.
    run([&models = m_models] { return models.installedModels(); },
        [this](const ModelStore::Rows &rows) {
            setDefaultModelInstalled(
                std::any_of(rows.begin(), rows.end(), [](const auto &model) { return model && model->isDefault(); }));
        },
        // A store that cannot answer must not lock the switch.
        [this](const std::exception &) { setDefaultModelInstalled(true); });
}

void AdvancedSettingsViewModel::copy(const QString &text)
{
    if (m_copyText)
        m_copyText(text);
}

void AdvancedSettingsViewModel::copyInstallCommand()
{
    if (!programPresent())
        return;
    copy(installCommand());
    // Each copy runs its own timer; the title returns when the first ends.
    const bool was = didCopy();
    ++m_pendingFeedback;
    if (!was)
        Q_EMIT didCopyChanged();
    QTimer::singleShot(m_copiedFeedback, this, [this] {
        if (m_pendingFeedback == 0)
            return;
        m_pendingFeedback = 0;
        Q_EMIT didCopyChanged();
    });
}

void AdvancedSettingsViewModel::openDiskUsage()
{
    if (!m_makeDiskUsage || m_diskUsage)
        return;
    m_diskUsage = m_makeDiskUsage();
    // The factory may return null; no signal goes out then, and a later call tries again.
    if (!m_diskUsage)
        return;
    Q_EMIT diskUsageChanged();
    m_diskUsage->refresh();
}

void AdvancedSettingsViewModel::closeDiskUsage()
{
    if (!m_diskUsage)
        return;
    // The view lets go of the panel first; its view model goes once the
    // event loop turns.
    DiskUsagePanelViewModel *leaving = m_diskUsage.release();
    // release() has already emptied the pointer, so a view that reads diskUsage on this signal
    // gets null while the old object is still alive.
    Q_EMIT diskUsageChanged();
    leaving->deleteLater();
}

void AdvancedSettingsViewModel::refreshProgram()
{
    Q_EMIT programChanged();
}

void AdvancedSettingsViewModel::setDefaultModelInstalled(bool installed)
{
    if (installed == m_defaultModelInstalled)
        return;
    m_defaultModelInstalled = installed;
    Q_EMIT defaultModelInstalledChanged();
}

} // namespace Corvane

#include "moc_AdvancedSettingsViewModel.cpp"
