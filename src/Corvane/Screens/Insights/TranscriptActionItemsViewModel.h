#pragma once

// The action items and decisions of one stored transcript (the action items
// tab). Each list is regenerated on request by the provider that answers for
// the transcript (its own configuration first) and replaces the stored list
// as a whole; a failure leaves the stored list as it was and shows a message
// for that list. Each list has its own running flag, raised before anything
// is awaited, so a second request for the same list while one runs is
// ignored; the two lists may run at once. An unavailable provider shows "no
// provider configured" with a way to the settings. toggleActionItem() flips
// one item's done flag and saves at once; a failed save puts it back and
// says why. Entries made by the demo providers ("[Demo]") are not listed.
// Main thread only.

#include "Corvane/Screens/Insights/TranscriptInsightsServices.h"
#include "Platform/Store/PersistentIdentifier.h"
#include "Platform/ViewModel/RowListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QtQml/qqmlregistration.h>

#include <memory>

namespace Corvane {

class ModelContext;
class Transcript;

class TranscriptActionItemsViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the transcript page")
    Q_PROPERTY(Corvane::RowListModel *actionItems READ actionItems CONSTANT FINAL)
    Q_PROPERTY(Corvane::RowListModel *decisions READ decisions CONSTANT FINAL)
    Q_PROPERTY(bool isRegeneratingActionItems READ isRegeneratingActionItems NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isRegeneratingDecisions READ isRegeneratingDecisions NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString actionItemsErrorMessage READ actionItemsErrorMessage NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString decisionsErrorMessage READ decisionsErrorMessage NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isProviderMissing READ isProviderMissing NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool canOpenSettings READ canOpenSettings CONSTANT FINAL)

public:
    enum class List { actionItems, decisions };

    TranscriptActionItemsViewModel(ModelContext &context, PersistentIdentifier transcript,
                                   TranscriptInsightsServices services, QObject *parent = nullptr);
    ~TranscriptActionItemsViewModel() override;

    // Rows "itemId", "itemText", "done", "details" (assignee and due date, or empty).
    RowListModel *actionItems() { return &m_actionItems; }
    // Rows "decisionId", "decisionText", "madeBy".
    RowListModel *decisions() { return &m_decisions; }
    bool isRegeneratingActionItems() const { return m_running[0]; }
    bool isRegeneratingDecisions() const { return m_running[1]; }
    QString actionItemsErrorMessage() const { return m_errors[0]; }
    QString decisionsErrorMessage() const { return m_errors[1]; }
    bool isProviderMissing() const { return m_providerMissing; }
    bool canOpenSettings() const { return bool(m_services.openProviderSettings); }

    Q_INVOKABLE void regenerateActionItems() { regenerate(List::actionItems); }
    Q_INVOKABLE void regenerateDecisions() { regenerate(List::decisions); }
    Q_INVOKABLE void toggleActionItem(const QString &itemId);
    Q_INVOKABLE void openSettings();
    void regenerate(List list);

Q_SIGNALS:
    void stateChanged();

private:
    QCoro::Task<void> extract(List list, CancellationToken token);
    std::shared_ptr<Transcript> transcript() const;
    void publish();
    void finish(List list, const QString &error, bool providerMissing = false);

    ModelContext &m_context;
    PersistentIdentifier m_record;
    TranscriptInsightsServices m_services;
    RowListModel m_actionItems;
    RowListModel m_decisions;
    bool m_running[2] = {false, false};
    QString m_errors[2];
    bool m_providerMissing = false;
};

} // namespace Corvane
