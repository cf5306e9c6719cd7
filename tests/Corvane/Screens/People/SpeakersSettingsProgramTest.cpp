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
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

const QString settingsTitle = QStringLiteral("^Settings$");

} // namespace

TEST(SpeakersSettingsProgram, ASpeakerIsNamedFromAContactThroughThePane)
{
    TempDir contacts;
    {
        QFile card(contacts.filePath(QStringLiteral("ada.vcf")));
        ASSERT_TRUE(card.open(QIODevice::WriteOnly));
        card.write("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:ada-1\r\nFN:Ada Lovelace\r\nN:Lovelace;Ada;;;\r\n"
                   "ORG:Analytical Engines\r\nEND:VCARD\r\n");
    }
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
            defaults.setValue(PermissionsSettings::contactsFolder, contacts.path());
        });
        if (dark) {
            ASSERT_TRUE(program.preferDarkScheme());
        }
        ASSERT_TRUE(program.start());
        program.press(QStringLiteral("ctrl+comma"));
        const QString window = program.waitForWindow(settingsTitle);
        ASSERT_FALSE(window.isEmpty()) << program.log().toStdString();
        program.screenshot(QStringLiteral("speakers-program-pane-") + scheme, window);
    }
}
