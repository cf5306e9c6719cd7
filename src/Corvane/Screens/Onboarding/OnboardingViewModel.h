#pragma once

// The first-run walk-through: the capabilities the app records with, one row
// each with its own grant and skip, then a speech model.
//
// Rows: the microphone (an input of the audio server) and system audio (the
// monitor of the default output, what a meeting recording needs). Neither
// has a prompt on this desktop: "grant" asks the permissions service, which
// checks the capability, and a missing one turns its row pre-denied; its
// next grant checks again (a microphone connected since, an audio server
// started) and only when it is still missing opens the help that says how to
// fix it; the window coming back to the front checks pre-denied rows again
// too, and skip passes a row by.
// The accessibility step exists (its row state stays pending) but is not
// part of the walk-through. When both rows are done the flow goes on by
// itself (not when onboarding was forced to show); a skip of system audio
// always goes on. Going on completes onboarding at once when a speech model
// is installed already (the model list is read as the screen appears),
// otherwise it shows the model step, which finishes 0.6 s after the first
// install or when the user skips it.
//
// Completion stores "hasCompletedOnboarding", removes "onboarding.forceShow"
// and, when the model step was skipped, stores "modelPicker.sheetDismissed".
// Analytics: onboarding_permission_granted/denied/skipped (with
// "permission": "microphone" or "screen_recording"),
// onboarding_model_step_skipped/completed and onboarding_completed.
// announcement carries the text for assistive technologies of the last of
// three transitions: a row from active to done, and the move to the model
// step. appear() also starts the shared streaming-model prefetcher, whose
// state the footer shows; the model list follows what it installs, so a
// model it finished counts as installed in the flow and on the model step
// (whose rows then show it installed rather than offering it again). Main
// thread.

#include "Corvane/Screens/Models/LocalModelsViewModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace Corvane {

class AnalyticsClient;
class PermissionsService;
class StreamingModelPrefetcher;
class SystemAudioConsentPrimer;
class UserDefaults;
enum class PermissionKind;
enum class PermissionStatus;

class OnboardingViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application")
    Q_PROPERTY(FlowStep flowStep READ flowStep NOTIFY flowStepChanged FINAL)
    Q_PROPERTY(PermissionStep currentStep READ currentStep NOTIFY currentStepChanged FINAL)
    Q_PROPERTY(RowState micState READ micState NOTIFY rowStatesChanged FINAL)
    Q_PROPERTY(RowState screenState READ screenState NOTIFY rowStatesChanged FINAL)
    Q_PROPERTY(RowState accessState READ accessState NOTIFY rowStatesChanged FINAL)
    Q_PROPERTY(bool hasCompletedOnboarding READ hasCompletedOnboarding NOTIFY hasCompletedOnboardingChanged FINAL)
    Q_PROPERTY(bool modelStepSkipped READ modelStepSkipped NOTIFY modelStepSkippedChanged FINAL)
    Q_PROPERTY(Corvane::LocalModelsViewModel *models READ models CONSTANT FINAL)
    Q_PROPERTY(bool hasPrefetcher READ hasPrefetcher CONSTANT FINAL)
    Q_PROPERTY(PrefetchLine prefetchLine READ prefetchLine NOTIFY prefetchChanged FINAL)
    Q_PROPERTY(int prefetchPercent READ prefetchPercent NOTIFY prefetchChanged FINAL)
    Q_PROPERTY(QString announcement READ announcement NOTIFY announced FINAL)

public:
    enum class FlowStep { Permissions, Model };
    Q_ENUM(FlowStep)
    enum class PermissionStep { Microphone, ScreenRecording, Accessibility };
    Q_ENUM(PermissionStep)
    // The order of the design system's permission row states.
    enum class RowState { Pending, Active, Done, PreDenied };
    Q_ENUM(RowState)
    // What the footer's streaming-model line shows.
    enum class PrefetchLine { Hidden, Preparing, Downloading, Ready };
    Q_ENUM(PrefetchLine)

    struct Services
    {
        UserDefaults &defaults;
        PermissionsService &permissions;
        LocalModelsViewModel::Services models;
        // Each may be null: no throwaway capture, no events, no prefetch.
        SystemAudioConsentPrimer *consentPrimer = nullptr;
        AnalyticsClient *analytics = nullptr;
        StreamingModelPrefetcher *prefetcher = nullptr;
        // Onboarding shown on request: nothing advances by itself.
        bool forceShow = false;
    };

    // The services must outlive the view model.
    explicit OnboardingViewModel(Services services, QObject *parent = nullptr);
    ~OnboardingViewModel() override;

    FlowStep flowStep() const { return m_flowStep; }
    PermissionStep currentStep() const { return m_currentStep; }
    RowState micState() const { return m_micState; }
    RowState screenState() const { return m_screenState; }
    RowState accessState() const { return m_accessState; }
    RowState state(PermissionStep step) const;
    bool hasCompletedOnboarding() const { return m_completed; }
    bool modelStepSkipped() const { return m_modelStepSkipped; }
    LocalModelsViewModel *models() { return &m_models; }
    bool hasPrefetcher() const { return m_services.prefetcher != nullptr; }
    PrefetchLine prefetchLine() const;
    // The downloaded share of the streaming model, truncated (0.999 is 99).
    int prefetchPercent() const;
    QString announcement() const { return m_announcement; }

    // The screen came on screen: starts the streaming-model prefetch, reads
    // the installed models and the two capabilities.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void refreshStatuses();
    // The window is in front again: rows that were missing are checked anew.
    Q_INVOKABLE void repollOnForeground();
    // The grant control of a row; ignored unless the row's step is current.
    Q_INVOKABLE void grant(Corvane::OnboardingViewModel::PermissionStep step);
    // The skip control, with the step current at the click.
    Q_INVOKABLE void skip(Corvane::OnboardingViewModel::PermissionStep step);
    // The model step ends: skipped by the user, or after the first install.
    Q_INVOKABLE void finishModelStep(bool skipped);

    static QString analyticsName(PermissionStep step);

Q_SIGNALS:
    void flowStepChanged();
    void currentStepChanged();
    void rowStatesChanged();
    void hasCompletedOnboardingChanged();
    void modelStepSkippedChanged();
    void prefetchChanged();
    void announced(const QString &text);
    // After refreshStatuses() has applied both statuses (for tests).
    void statusesRefreshed();
    // After a grant has applied its outcome, whatever it was (for tests).
    void grantHandled(Corvane::OnboardingViewModel::PermissionStep step);

private:
    QCoro::Task<void> readStatuses(CancellationToken token);
    QCoro::Task<void> request(PermissionStep step, CancellationToken token);
    QCoro::Task<void> recheckPreDenied(PermissionStep step, CancellationToken token);
    void onPrefetchStateChanged();
    void applyStatus(PermissionStep step, PermissionStatus status);
    void autoAdvance();
    void advanceFromMicrophone();
    void advancePastPermissions();
    void complete();
    void setState(PermissionStep step, RowState state);
    void setFlowStep(FlowStep step);
    void setCurrentStep(PermissionStep step);
    void track(const QString &event, PermissionStep step);
    void capture(const QString &event);
    void announce(const QString &text);
    void onInstalledChanged();
    void onDownloadFinished(const QString &variantID);

    Services m_services;
    LocalModelsViewModel m_models;
    FlowStep m_flowStep = FlowStep::Permissions;
    PermissionStep m_currentStep = PermissionStep::Microphone;
    RowState m_micState = RowState::Active;
    RowState m_screenState = RowState::Pending;
    RowState m_accessState = RowState::Pending;
    bool m_completed = false;
    bool m_modelStepSkipped = false;
    bool m_noModel = true;
    bool m_appeared = false;
    bool m_modelInstalledAtStart = false;
    QString m_announcement;
    QTimer m_finishAfterInstall;
};

} // namespace Corvane
