/*
 * Shows the stored runs of local AI commands as list rows. load() asks the store for the latest
 * records, setRecords() keeps them, and refreshRows() turns each record into a row through the
 * role table. The rows are snapshots, so every change to m_records or m_expanded has to end in
 * refreshRows(), or the list goes on showing the old state. clear() goes back through load()
 * instead of emptying the list itself. The static helpers work from a record or a number alone.
 */
#include "Corvane/Screens/Integrations/LocalAIIngestRunHistoryViewModel.h"

#include "Corvane/Screens/AIServices/ProviderKindLabel.h"
#include "Integrations/Destinations/ExportFolderStore.h"
#include "Integrations/LocalAICommands/LocalAIIngestRunHistoryStore.h"

#include <QLocale>
#include <QVariantMap>

namespace Corvane {

namespace {

// One record together with what the row needs from outside it. It refers to the record instead of
// copying it, so it must not outlive the current contents of m_records; refreshRows() builds and
// drops its views within one call.
struct RunView
{
    const LocalAIIngestRunRecord &record;
    bool expanded;
    QDateTime now;
};

// Takes the tone from capsuleTone(), so a row's text and its tone come from the same decision. A
// tone that matches none of the tests reads as skipped.
QString capsuleText(const QString &tone)
{
    if (tone == QLatin1String("partial"))
        //% "Partial"
        return qtTrId("localAIIngest.runHistory.capsule.partial");
    if (tone == QLatin1String("succeeded"))
        //% "Succeeded"
        return qtTrId("localAIIngest.runHistory.capsule.succeeded");
    if (tone == QLatin1String("noCommands"))
        //% "No commands"
        return qtTrId("localAIIngest.runHistory.capsule.noCommands");
    //% "Skipped"
    return qtTrId("localAIIngest.runHistory.capsule.skipped");
}

QString outcomeText(LocalAIIngestOutcome outcome)
{
    switch (outcome) {
    case LocalAIIngestOutcome::succeeded:
        //% "succeeded"
        return qtTrId("localAIIngest.runHistory.outcome.succeeded");
    case LocalAIIngestOutcome::failed:
        //% "failed"
        return qtTrId("localAIIngest.runHistory.outcome.failed");
    // Leaves the switch for the return below it, which also covers a value outside the
    // enumerators.
    case LocalAIIngestOutcome::skipped:
        break;
    }
    //% "skipped"
    return qtTrId("localAIIngest.runHistory.outcome.skipped");
}

QString exitCodeText(const std::optional<qint32> &exitCode)
{
    // Tests for a missing code, not for zero: a command that ended with 0 still shows "Exit code
    // 0".
    if (!exitCode)
        return {};
    //% "Exit code %1"
    return qtTrId("localAIIngest.runHistory.detail.exitCode").arg(*exitCode);
}

QVariantList commandBlocks(const LocalAIIngestRunRecord &record)
{
    QVariantList blocks;
    for (const LocalAIIngestRunCommand &command : record.commands) {
        // "outcome" carries the raw value for the view to branch on, "outcomeText" the translated
        // word. A missing error becomes an empty string, so each map has the same keys.
        blocks << QVariantMap{
            {QStringLiteral("name"), command.commandName},
            {QStringLiteral("outcome"), rawValue(command.outcome)},
            {QStringLiteral("outcomeText"), outcomeText(command.outcome)},
            {QStringLiteral("duration"), LocalAIIngestRunHistoryViewModel::durationText(command.duration)},
            {QStringLiteral("exitCode"), exitCodeText(command.exitCode)},
            {QStringLiteral("error"), command.error.value_or(QString())},
            {QStringLiteral("output"), command.stdoutSample},
        };
    }
    return blocks;
}

// The constructor names the model's roles from this table and refreshRows() fills the rows from
// it, so a role added here reaches both. The table is built once, but its texts are looked up anew
// for each row. The command blocks are built for collapsed rows too.
const RoleTable<RunView> &runRoles()
{
    static const RoleTable<RunView> table{
        {"rowId", [](const RunView &run) { return LocalAIIngestRunHistoryViewModel::rowId(run.record); }},
        {"title", [](const RunView &run) { return LocalAIIngestRunHistoryViewModel::displayTitle(run.record); }},
        {"when", [](const RunView &run) { return relativeTimeText(run.record.timestamp, run.now); }},
        {"capsule",
         [](const RunView &run) { return capsuleText(LocalAIIngestRunHistoryViewModel::capsuleTone(run.record)); }},
        {"capsuleTone", [](const RunView &run) { return LocalAIIngestRunHistoryViewModel::capsuleTone(run.record); }},
        {"rollup",
         [](const RunView &run) {
             //% "%1 succeeded · %2 failed · %3 skipped"
             return qtTrId("localAIIngest.runHistory.row.rollup")
                 .arg(run.record.succeeded)
                 .arg(run.record.failed)
                 .arg(run.record.skipped);
         }},
        {"expanded", [](const RunView &run) { return run.expanded; }},
        {"commands", [](const RunView &run) { return commandBlocks(run.record); }},
    };
    return table;
}

} // namespace

// Starts no load, so loading stays true until the owner calls load(). An empty clock is replaced
// by the system's UTC time; passing one lets a test fix the "when" texts.
LocalAIIngestRunHistoryViewModel::LocalAIIngestRunHistoryViewModel(LocalAIIngestRunHistoryStore &store,
                                                                   ExportFolderStore &vault, Clock now, QObject *parent)
    : ViewModel(parent)
    , m_store(store)
    , m_vault(vault)
    , m_now(now ? std::move(now) : Clock([] { return QDateTime::currentDateTimeUtc(); }))
    , m_runs(runRoles().names())
{
    m_hasVault = !vaultRoot().isEmpty();
}

QString LocalAIIngestRunHistoryViewModel::vaultRoot() const
{
    // Any status other than a configured folder gives an empty path, which the callers take as "no
    // vault".
    if (const auto *configured = std::get_if<FolderConfigured>(&m_vault.vaultStatus()))
        return configured->rootPath;
    return {};
}

void LocalAIIngestRunHistoryViewModel::load()
{
    const QString root = vaultRoot();
    const bool hasVault = !root.isEmpty();
    // Asked again on each load, because the vault can be set or removed after construction.
    if (hasVault != m_hasVault) {
        m_hasVault = hasVault;
        Q_EMIT hasVaultChanged();
    }
    if (!hasVault) {
        setRecords({});
        setLoading(false);
        return;
    }
    setLoading(true);
    // The work captures the store and a copy of the path but not the view model; only the
    // completion touches members.
    run([&store = m_store, root] { return store.latest(limit, root); },
        [this](std::vector<LocalAIIngestRunRecord> records) {
            // The rows are in place before loading drops, so a view reacting to loadingChanged
            // does not find the old list.
            setRecords(std::move(records));
            setLoading(false);
        });
}

void LocalAIIngestRunHistoryViewModel::clear()
{
    const QString root = vaultRoot();
    if (root.isEmpty())
        return;
    run([&store = m_store, root] { return store.clear(root); },
        [this] {
            // Forgotten before load() runs, so the rows it builds start collapsed.
            m_expanded.clear();
            load();
        });
}

void LocalAIIngestRunHistoryViewModel::toggleExpanded(const QString &rowId)
{
    // QSet::remove returns false when the id was not in the set, and then it is inserted: a first
    // call expands the row, a second collapses it.
    if (!m_expanded.remove(rowId))
        m_expanded.insert(rowId);
    refreshRows();
}

QString LocalAIIngestRunHistoryViewModel::rowId(const LocalAIIngestRunRecord &record)
{
    if (record.runID)
        return record.runID->toString(QUuid::WithoutBraces);
    // Qt::ISODate leaves out milliseconds, so records without a run id share an id when transcript
    // and second are the same. refreshRows() deals with such duplicates.
    return record.timestamp.toString(Qt::ISODate) + QLatin1Char('/')
        + record.transcriptID.toString(QUuid::WithoutBraces);
}

QString LocalAIIngestRunHistoryViewModel::displayTitle(const LocalAIIngestRunRecord &record)
{
    // A title of nothing but spaces counts as empty.
    const QString title = record.transcriptTitle.trimmed();
    //% "Untitled"
    return title.isEmpty() ? qtTrId("localAIIngest.runHistory.row.untitled") : title;
}

QString LocalAIIngestRunHistoryViewModel::durationText(double seconds)
{
    // 0.04 gives "<0.1s" and 12.34 gives "12.3s", with the decimal sign of the user's locale. A
    // negative duration also ends up here.
    if (seconds < 0.1)
        return QStringLiteral("<0.1s");
    return QLocale().toString(seconds, 'f', 1) + QLatin1Char('s');
}

// The order of the tests decides: a single failure outranks any number of successes, so 3
// succeeded and 1 failed is "partial", and so is 0 succeeded and 2 failed. "skipped" is left for
// runs in which commands were skipped and none succeeded or failed.
QString LocalAIIngestRunHistoryViewModel::capsuleTone(const LocalAIIngestRunRecord &record)
{
    if (record.failed > 0)
        return QStringLiteral("partial");
    if (record.succeeded != 0)
        return QStringLiteral("succeeded");
    if (record.skipped == 0)
        return QStringLiteral("noCommands");
    return QStringLiteral("skipped");
}

void LocalAIIngestRunHistoryViewModel::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    Q_EMIT loadingChanged();
}

void LocalAIIngestRunHistoryViewModel::setRecords(std::vector<LocalAIIngestRunRecord> records)
{
    m_records = std::move(records);
    refreshRows();
}

void LocalAIIngestRunHistoryViewModel::refreshRows()
{
    // Read once, so all rows measure their relative time from the same moment.
    const QDateTime now = m_now();
    std::vector<RunView> views;
    views.reserve(m_records.size());
    for (const LocalAIIngestRunRecord &record : m_records)
        views.push_back(RunView{record, m_expanded.contains(rowId(record)), now});
    // Two lines with one id (a copied line) would break the keyed list: the
    // later one is shown once, under its position.
    QSet<QString> seen;
    std::vector<RowListModel::Row> rows;
    for (const RunView &view : views) {
        QString key = rowId(view.record);
        // The suffix is the row's index: ids a, b, a give the keys a, b, a#2. Only the key
        // changes; the "rowId" role keeps the plain id, so such rows expand and collapse together.
        if (seen.contains(key))
            key += QLatin1Char('#') + QString::number(rows.size());
        // Has to come before the next line, which moves the key away.
        seen.insert(key);
        rows.push_back(runRoles().row(std::move(key), view));
    }
    m_runs.setRows(std::move(rows));
}

} // namespace Corvane

#include "moc_LocalAIIngestRunHistoryViewModel.cpp"
