#pragma once

// The first-launch model picker in its own window: the model list of every
// model screen, plus what belongs to the picker alone. Skip is recorded as
// "model_picker_skipped"; whenever the picker goes away (Skip, Done, its own
// close after the first install, the window's close button), which is when
// this view model goes, "modelPicker.sheetDismissed" is stored, so the main
// window's first-launch check never offers it by itself again. Main thread.

#include "Corvane/Screens/Models/LocalModelsViewModel.h"

namespace Corvane {

class AnalyticsClient;
class UserDefaults;

class ModelPickerViewModel : public Corvane::LocalModelsViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application")

public:
    // `defaults` (and `analytics`, which may be null) must outlive the view model.
    ModelPickerViewModel(UserDefaults &defaults, AnalyticsClient *analytics, Services services,
                         QObject *parent = nullptr);
    ~ModelPickerViewModel() override;

    // The user passes on installing a model now; the view then dismisses.
    Q_INVOKABLE void skip();

private:
    UserDefaults &m_defaults;
    AnalyticsClient *m_analytics;
};

} // namespace Corvane
