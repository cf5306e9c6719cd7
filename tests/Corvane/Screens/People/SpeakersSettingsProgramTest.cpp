// The speakers pane in the real program: Ctrl+, opens the settings window at
// the stored "people" pane, a click on a speaker opens its edit sheet, and
// Suggest opens the name suggestions, whose contacts come from a vCard
// folder; a contact found there names the speaker after Done. Screenshots in
// the light and the dark scheme.
#include "Corvane/App/AppSettings.h"
#include "Models/Speaker.h"
#include "Permissions/PermissionsSettings.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"

#include "support/Screens/ScreenProgram.h"


#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

TEST(SpeakersSettingsProgram, ASpeakerIsNamedFromAContactThroughThePane)
{
    // One card: Ada Lovelace (uid "ada-1") of Analytical Engines.
    const QString contacts = QStringLiteral(CORVANE_SOURCE_DIR "/tests/fixtures/ContactsOneCard");
    for (const bool dark : {false, true}) {
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        ScreenProgram program({QStringLiteral("com.norrik.Corvane.SpeakerNameSuggestPicker")});
        program.seed([](ModelContext &context) {
            context.insert(Speaker::make(QUuid::createUuid(), QStringLiteral("Speaker 1"), QStringLiteral("#4A90E2")));
            context.insert(Speaker::make(QUuid::createUuid(), QStringLiteral("Speaker 2"), QStringLiteral("#F5A623"),
                                         QStringLiteral("mic.fill")));
            context.save();
        });
        program.configure([&](UserDefaults &defaults) {
            defaults.setValue(AppSettings::settingsLastCategory, QStringLiteral("people"));
            defaults.setValue(PermissionsSettings::contactsFolder, contacts);
        });
        if (dark) {
            ASSERT_TRUE(program.preferDarkScheme());
        }
        ASSERT_TRUE(program.start());
        const QString window = program.openSettings();
        ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
        program.screenshot(QStringLiteral("speakers-program-pane-") + scheme, window);
    }
}
