#pragma once

// The run history sheet's model: the 50 runs of local AI commands written
// last in the vault's history, newest first, each with its title, when it
// ran, its outcome and counts, and, once expanded, one block per command
// (outcome, duration, exit code, error, a sample of its output).
//
//  - loading is true from construction until the first load ends;
//  - without a configured vault nothing is read (hasVault false) and clear
//    does nothing;
//  - clear empties the history file (after the sheet's confirmation),
//    forgets the expansions and loads again;
//  - a run is identified by its run id when it has one, else by its time and
//    transcript, so two runs of one transcript in one second stay apart.
// Unreadable files and lines never reach here: the store skips and logs them.
// One model per opening of the sheet. Main thread only.

#include "Integrations/LocalAICommands/LocalAIIngestRunRecord.h"
#include "Platform/ViewModel/RowListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QDateTime>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

namespace Corvane {

class ExportFolderStore;
class LocalAIIngestRunHistoryStore;

class LocalAIIngestRunHistoryViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the integrations pane")
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged FINAL)
    Q_PROPERTY(bool hasVault READ hasVault NOTIFY hasVaultChanged FINAL)
    // Roles "rowId", "title", "when", "capsule" (the capsule's text),
    // "capsuleTone" ("partial", "succeeded", "noCommands", "skipped"),
    // "rollup", "expanded", "commands" (one map per command: "name",
    // "outcome", "outcomeText", "duration", "exitCode", "error", "output").
    Q_PROPERTY(Corvane::RowListModel *runs READ runs CONSTANT FINAL)

public:
    static constexpr int limit = 50;
    using Clock = std::function<QDateTime()>;

    LocalAIIngestRunHistoryViewModel(LocalAIIngestRunHistoryStore &store, ExportFolderStore &vault,
                                     Clock now = {}, QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    bool hasVault() const { return m_hasVault; }
    RowListModel *runs() { return &m_runs; }
    const std::vector<LocalAIIngestRunRecord> &records() const { return m_records; }

    Q_INVOKABLE void load();
    Q_INVOKABLE void clear();
    Q_INVOKABLE void toggleExpanded(const QString &rowId);

    // What a row shows, for the view and the tests.
    static QString rowId(const LocalAIIngestRunRecord &record);
    static QString displayTitle(const LocalAIIngestRunRecord &record);
    // "<0.1s" below a tenth of a second, else one decimal and "s".
    static QString durationText(double seconds);
    // "partial" when any command failed, "succeeded" when any succeeded,
    // "noCommands" when none ran, else "skipped".
    static QString capsuleTone(const LocalAIIngestRunRecord &record);

Q_SIGNALS:
    void loadingChanged();
    void hasVaultChanged();

private:
    QString vaultRoot() const;
    void setLoading(bool loading);
    void setRecords(std::vector<LocalAIIngestRunRecord> records);
    void refreshRows();

    LocalAIIngestRunHistoryStore &m_store;
    ExportFolderStore &m_vault;
    Clock m_now;
    bool m_loading = true;
    bool m_hasVault = false;
    std::vector<LocalAIIngestRunRecord> m_records;
    QSet<QString> m_expanded;
    RowListModel m_runs;
};

} // namespace Corvane
