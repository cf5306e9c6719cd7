// The main window's content over a built container: its root's toasts follow
// the container's own hotkey-dictation status and application event bus.
#include "Corvane/App/AppServices.h"
#include "Corvane/App/AppSettings.h"
#include "Corvane/App/Windows/MainWindowContent.h"
#include "Corvane/AppState/AppEventBus.h"
#include "Corvane/Shell/AppRootViewModel.h"
#include "FreshDataHome.h"
#include "Integrations/Hotkeys/LiveDictationStatus.h"
#include "Platform/UserDefaults.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

TEST(MainWindowContent, TheToastsFollowTheContainersDictationStatusAndEventBus)
{
    // Declared first, so the XDG variables already point at the temporary folder when the
    // container is built, and go back only after the content and the container are destroyed.
    FreshDataHome home;
    const std::shared_ptr<AppServices> services = AppServices::demo();
    ASSERT_TRUE(services && services->lifecycle.liveDictationStatus && services->lifecycle.appEventBus);
    // Written before the content is built, so the root comes up past onboarding; the assertion
    // below stops the test if it does not.
    services->defaults->setValue(AppSettings::hasCompletedOnboarding, true);
    MainWindowContent content(services, nullptr);
    AppRootViewModel &root = *content.root();
    ASSERT_TRUE(root.showsMainInterface());

    // The toast is checked with no event loop run in between, so the status change has to reach it
    // within this call.
    services->lifecycle.liveDictationStatus->setCurrentState(DictationState::failed(DictationError::targetAppGone()));
    EXPECT_TRUE(root.dictationErrorToast()->isPresented());

    // Unlike the status above, the event may take effect later: the check repeats for up to 2000
    // ms while events are processed.
    services->lifecycle.appEventBus->post(AppEvent::recordingFinished());
    QTRY_VERIFY_WITH_TIMEOUT(root.autoExportNudge()->isPresented(), 2000);
    EXPECT_FALSE(root.autoExportNudge()->canOpenSettings()) << "there is no settings window to open yet";
}
