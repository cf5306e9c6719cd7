// People in the real program: the speakers of a stored meeting are listed in
// the sidebar; a click on one opens the person's page with what they said,
// and the section's add button opens the People page. From the person's
// page the Edit button opens the speaker edit sheet and Suggest its name
// suggestions, where a contact (from a vCard folder) or a typed name is
// picked; Done stores it. Screenshots in the light and the dark scheme.
#include "Corvane/App/AppSettings.h"
#include "Models/Speaker.h"
#include "Permissions/PermissionsSettings.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"

#include "support/RunTask.h"
#include "support/Screens/LibrarySeed.h"
#include "support/Screens/ScreenProgram.h"
#include "support/Screens/SidebarProgramPoints.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// On the person page and its sheets (window coordinates of a 1280 × 840
// main window; the sheets are centred in it).
const QPoint kPersonEdit(-80, 60);
const QPoint kSheetSuggest(775, 327);
const QPoint kSheetDone(800, 583);
const QPoint kSuggestDraft(639, 393);
const QPoint kSuggestSave(790, 507);
const QPoint kSuggestContactsQuery(639, 457);
// With one contact found the picker is one row taller, still centred.
const QPoint kSuggestFirstContact(639, 480);

// The stored speakers' names and contact links, by name order.
std::vector<std::pair<QString, QString>> storedSpeakers(const QString &dataFolder)
{
    ModelContainer reader(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                          ModelConfiguration::file(dataFolder + QStringLiteral("/Corvane.sqlite")));
    std::vector<std::pair<QString, QString>> speakers;
    for (const auto &speaker : reader.mainContext().fetch<Speaker>())
        speakers.emplace_back(speaker->name(), speaker->contactIdentifier().value_or(QString()));
    std::sort(speakers.begin(), speakers.end());
    return speakers;
}

// The sidebar's two person rows, by object name: the program logs the first
// frame that shows each (ScreenProgram::markFirstFrames).
const QStringList kPersonRows{QStringLiteral("sidebarPerson_0"), QStringLiteral("sidebarPerson_1")};

// The sidebar reads its people on a worker after start-up: waits until it
// has listed both speakers and a frame on the screen shows their rows.
void waitForThePeopleRows(ScreenProgram &program)
{
    ASSERT_TRUE(program.waitForLog(QStringLiteral("The sidebar lists 2 people")));
    for (const QString &row : kPersonRows)
        ASSERT_TRUE(program.waitForShown(row));
}

} // namespace

TEST(PeopleProgram, TheSidebarOpensAPersonAndThePeoplePage)
{
    for (const bool dark : {false, true}) {
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        ScreenProgram program({QStringLiteral("com.norrik.Corvane.Sidebar")});
        program.seed([](ModelContext &context) { addMeetingLibrary(context, MeetingLibrary::meetingOnly); });
        if (dark) {
            ASSERT_TRUE(program.preferDarkScheme());
        }
        program.markFirstFrames(kPersonRows);
        ASSERT_TRUE(program.start());
        waitForThePeopleRows(program);
        program.click(kSidebarFirstPerson);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected person")));
        program.screenshot(QStringLiteral("people-program-person-") + scheme);
        program.click(kSidebarAddPeople);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected addPeople")));
        program.screenshot(QStringLiteral("people-program-people-") + scheme);
    }
}

// Light: Ana is named from the contact Ada Lovelace (her given name, linked to
// the card). Dark: Ana is renamed by typing, trimmed, and keeps no link.
TEST(PeopleProgram, ThePersonPageRenamesASpeakerThroughTheNameSuggestions)
{
    // One card: Ada Lovelace (uid "ada-1") of Analytical Engines.
    const QString contacts = QStringLiteral(CORVANE_SOURCE_DIR "/tests/fixtures/ContactsOneCard");
    for (const bool dark : {false, true}) {
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        ScreenProgram program({QStringLiteral("com.norrik.Corvane.Sidebar"),
                               QStringLiteral("com.norrik.Corvane.PersonDetail"),
                               QStringLiteral("com.norrik.Corvane.SpeakerEditSheet"),
                               QStringLiteral("com.norrik.Corvane.SpeakerNameSuggestPicker")});
        program.seed([](ModelContext &context) { addMeetingLibrary(context, MeetingLibrary::meetingOnly); });
        program.configure(
            [&](UserDefaults &defaults) { defaults.setValue(PermissionsSettings::contactsFolder, contacts); });
        if (dark) {
            ASSERT_TRUE(program.preferDarkScheme());
        }
        program.markFirstFrames(kPersonRows);
        ASSERT_TRUE(program.start());
        waitForThePeopleRows(program);
        program.click(kSidebarFirstPerson);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected person")));

        program.click(kPersonEdit);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Editing speaker")));
        program.screenshot(QStringLiteral("people-program-edit-sheet-") + scheme);

        program.click(kSheetSuggest);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Name suggestions shown: 0 attendee(s), contacts offered")));
        program.screenshot(QStringLiteral("people-program-name-suggest-") + scheme);

        if (!dark) {
            program.click(kSuggestContactsQuery);
            program.type(QStringLiteral("Ada"));
            ASSERT_TRUE(program.waitForLog(QStringLiteral("Contact search found 1 contact(s)")));
            program.screenshot(QStringLiteral("people-program-name-suggest-contact-") + scheme);
            program.click(kSuggestFirstContact);
            ASSERT_TRUE(program.waitForLog(QStringLiteral("Speaker named from contact")));
        } else {
            program.click(kSuggestDraft);
            program.press(QStringLiteral("ctrl+a"));
            program.type(QStringLiteral("  Grace Hopper "));
            program.screenshot(QStringLiteral("people-program-name-suggest-typed-") + scheme);
            program.click(kSuggestSave);
        }
        program.screenshot(QStringLiteral("people-program-edit-sheet-named-") + scheme);

        program.click(kSheetDone);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Saved speaker edit")));
        const std::vector<std::pair<QString, QString>> expected{
            dark ? std::pair{QStringLiteral("Bo"), QString()}
                 : std::pair{QStringLiteral("Ada"), QStringLiteral("ada-1")},
            dark ? std::pair{QStringLiteral("Grace Hopper"), QString()} : std::pair{QStringLiteral("Bo"), QString()},
        };
        // Read once Done has saved: the library file holds the new name.
        EXPECT_EQ(storedSpeakers(program.dataFolder()), expected);
        program.screenshot(QStringLiteral("people-program-person-renamed-") + scheme);
    }
}
