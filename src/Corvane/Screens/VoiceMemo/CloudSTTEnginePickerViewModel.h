#pragma once

// The engine one recording is transcribed with: the on-device engine or a
// cloud speech service that is set up, each offered with what this recording
// would cost there.
//
// options starts as the on-device option alone and choice as local; the list
// is rebuilt by reloadOptions() (the picker runs it each time it is shown),
// and only the cost lines are rebuilt when durationSeconds is assigned (the
// adapters are not asked again). A reload never changes choice: a service
// whose key was removed stays chosen, choiceOffered turns false (the picker
// says it is not set up) and there is no estimate. Overlapping reloads each
// replace the whole list when they end.
//
// Assigning a value equal to the current one notifies nobody. Main thread.

#include "Corvane/VoiceMemos/CloudSTTEngineOptions.h"
#include "Platform/ViewModel/RowListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QtQml/qqmlregistration.h>

#include <memory>

namespace Corvane {

class KeychainCredentialStore;

class CloudSTTEnginePickerViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the screen that shows it")
    // Rows: choice (the stored form, also the key), displayName,
    // costEstimateLine ("" when none), hasCostEstimateLine.
    Q_PROPERTY(Corvane::RowListModel *options READ optionsModel CONSTANT FINAL)
    Q_PROPERTY(QString choice READ choiceText WRITE setChoiceText NOTIFY choiceChanged FINAL)
    Q_PROPERTY(QString choiceName READ choiceName NOTIFY choiceChanged FINAL)
    Q_PROPERTY(bool choiceOffered READ choiceOffered NOTIFY choiceOfferedChanged FINAL)
    // The choice's row among the options; -1 while it is not offered.
    Q_PROPERTY(int choiceIndex READ choiceIndex NOTIFY choiceIndexChanged FINAL)
    Q_PROPERTY(double durationSeconds READ durationSeconds WRITE setDurationSeconds NOTIFY durationSecondsChanged FINAL)
    Q_PROPERTY(bool hasEstimate READ hasEstimate NOTIFY estimateChanged FINAL)
    Q_PROPERTY(double estimatedCostUSD READ estimatedCostValue NOTIFY estimateChanged FINAL)

public:
    CloudSTTEnginePickerViewModel(std::shared_ptr<KeychainCredentialStore> credentialStore, double durationSeconds,
                                  CloudSTTEngineOptions::AdapterFactory adapterFactory =
                                      CloudSTTEngineOptions::standardAdapterFactory(),
                                  QObject *parent = nullptr);

    const QList<CloudSTTEngineOption> &options() const { return m_options; }
    RowListModel *optionsModel() { return &m_optionsModel; }

    const CloudSTTEngineChoice &engineChoice() const { return m_choice; }
    void setEngineChoice(const CloudSTTEngineChoice &choice);
    QString choiceText() const { return m_choice.storedForm(); }
    // A text that is no stored engine form is ignored.
    void setChoiceText(const QString &text);
    QString choiceName() const;
    bool choiceOffered() const;
    int choiceIndex() const;

    double durationSeconds() const { return m_durationSeconds; }
    void setDurationSeconds(double seconds);

    std::optional<double> estimatedCostUSD() const;
    bool hasEstimate() const { return estimatedCostUSD().has_value(); }
    double estimatedCostValue() const { return estimatedCostUSD().value_or(0.0); }

    // Rebuilds the options from the keychain; reloaded() follows.
    Q_INVOKABLE void reloadOptions();
    // The same, for a caller that waits for it.
    QCoro::Task<void> reload();

Q_SIGNALS:
    void optionsChanged();
    void choiceChanged();
    void choiceOfferedChanged();
    void choiceIndexChanged();
    void durationSecondsChanged();
    void estimateChanged();
    void reloaded();

private:
    void applyProviders(const QList<CloudSTTProvider> &providers);
    void setOptions(QList<CloudSTTEngineOption> options);
    // Signals what a change of options or choice changed.
    void publish(bool wasOffered, std::optional<double> previousEstimate);

    std::shared_ptr<KeychainCredentialStore> m_credentialStore;
    CloudSTTEngineOptions::AdapterFactory m_adapterFactory;
    QList<CloudSTTEngineOption> m_options;
    CloudSTTEngineChoice m_choice = CloudSTTEngineChoice::local();
    double m_durationSeconds = 0;
    int m_choiceIndex = 0; // the local engine, first of the initial options
    RowListModel m_optionsModel;
};

} // namespace Corvane
