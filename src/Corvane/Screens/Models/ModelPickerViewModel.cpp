/*
 * Adds to the shared model list the two traces the picker leaves behind: an analytics event when
 * it is skipped and a stored flag when it is destroyed.
 */
#include "Corvane/Screens/Models/ModelPickerViewModel.h"

#include "Corvane/App/AppSettings.h"
#include "Corvane/AppState/ShellSettings.h"
#include "Platform/Analytics/AnalyticsClient.h"
#include "Platform/UserDefaults.h"

namespace Corvane {

ModelPickerViewModel::ModelPickerViewModel(UserDefaults &defaults, AnalyticsClient *analytics, Services services,
                                           QObject *parent)
    : LocalModelsViewModel(std::move(services), parent)
    , m_defaults(defaults)
    , m_analytics(analytics)
{
}

ModelPickerViewModel::~ModelPickerViewModel()
{
    m_defaults.setValue(ShellSettings::modelPickerSheetDismissed, true);
}

// Only records the event; the flag waits for the destructor.
void ModelPickerViewModel::skip()
{
    if (m_analytics)
        m_analytics->capture(QStringLiteral("model_picker_skipped"));
}

} // namespace Corvane

#include "moc_ModelPickerViewModel.cpp"
