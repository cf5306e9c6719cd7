#pragma once

// The cloud speech pane: one tile per cloud speech provider (in the order
// the engine pickers use), the form of the chosen provider, the cost-warning
// threshold of cloud transcriptions ("cloudSTT.costWarningThreshold") and the
// default transcription engine ("cloudSTT.defaultEngine").
//
// Nothing is chosen when the pane opens; choosing a provider makes a new form
// for it (its own stored values, an empty status), choosing the same one
// again keeps the form. Both settings are read from the store on every read
// and written at once; a stored engine that is not one of the offered values
// reads as "local" and stays in place until the user picks one.

#include "Corvane/Screens/CloudModels/CloudSTTConfigForm.h"
#include "Platform/ViewModel/RowListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace Corvane {

class UserDefaults;

class CloudModelsSettingsViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the app")
    // Roles: provider, title, symbol, selected.
    Q_PROPERTY(Corvane::RowListModel *providers READ providersModel CONSTANT FINAL)
    // The chosen provider's raw value; empty while none is chosen.
    Q_PROPERTY(QString selection READ selectionRaw NOTIFY selectionChanged FINAL)
    Q_PROPERTY(Corvane::CloudSTTConfigForm *form READ form NOTIFY selectionChanged FINAL)
    Q_PROPERTY(double costWarningThreshold READ costWarningThreshold WRITE setCostWarningThreshold NOTIFY
                   costWarningThresholdChanged FINAL)
    Q_PROPERTY(QString costWarningText READ costWarningText NOTIFY costWarningThresholdChanged FINAL)
    Q_PROPERTY(double costMinimum READ costMinimum CONSTANT FINAL)
    Q_PROPERTY(double costMaximum READ costMaximum CONSTANT FINAL)
    Q_PROPERTY(double costStep READ costStep CONSTANT FINAL)
    // Roles: value, title. "local" first, then "cloud:<raw>" per provider.
    Q_PROPERTY(Corvane::RowListModel *engines READ enginesModel CONSTANT FINAL)
    Q_PROPERTY(QString defaultEngine READ defaultEngine WRITE setDefaultEngine NOTIFY defaultEngineChanged FINAL)
    Q_PROPERTY(int defaultEngineIndex READ defaultEngineIndex NOTIFY defaultEngineChanged FINAL)

public:
    CloudModelsSettingsViewModel(UserDefaults &defaults, CloudSTTConfigForm::Services formServices,
                                 QObject *parent = nullptr);
    ~CloudModelsSettingsViewModel() override;

    RowListModel *providersModel() { return &m_providers; }
    RowListModel *enginesModel() { return &m_engines; }
    std::optional<CloudSTTProvider> selection() const { return m_selection; }
    QString selectionRaw() const { return m_selection ? rawValue(*m_selection) : QString(); }
    CloudSTTConfigForm *form() const { return m_form.data(); }

    // Chooses the provider with this raw value; an unknown value is ignored.
    Q_INVOKABLE void select(const QString &provider);

    double costWarningThreshold() const;
    // Clamped to the range and snapped to the 0.1 grid.
    void setCostWarningThreshold(double value);
    QString costWarningText() const;
    static constexpr double costMinimum() { return 0.1; }
    static constexpr double costMaximum() { return 5.0; }
    static constexpr double costStep() { return 0.1; }
    // Steps the threshold by `steps` grid steps (negative: down).
    Q_INVOKABLE void stepCostWarning(int steps);

    QString defaultEngine() const;
    // Writes only the offered values.
    void setDefaultEngine(const QString &value);
    int defaultEngineIndex() const { return m_engines.indexOf(defaultEngine()); }

    // The localised name of a provider.
    static QString providerTitle(CloudSTTProvider provider);
    static QString providerSymbol(CloudSTTProvider provider);

Q_SIGNALS:
    void selectionChanged();
    void costWarningThresholdChanged();
    void defaultEngineChanged();

private:
    void refreshProviders();

    UserDefaults &m_defaults;
    CloudSTTConfigForm::Services m_formServices;
    RowListModel m_providers;
    RowListModel m_engines;
    std::optional<CloudSTTProvider> m_selection;
    // A child; a replaced form is deleted later, after the view let go of it.
    QPointer<CloudSTTConfigForm> m_form;
};

} // namespace Corvane
