// People in the real program: the speakers of a stored meeting are listed in
// the sidebar; a click on one opens the person's page with what they said,
// and the section's add button opens the People page. Screenshots in the
// light and the dark scheme.
#include "Platform/Store/ModelContext.h"

#include "support/Screens/LibrarySeed.h"
#include "support/Screens/ScreenProgram.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// The sidebar's first person row (Ana) and the People section's add button
// (window coordinates).
const QPoint kSidebarFirstPerson(55, 323);
const QPoint kSidebarAddPeople(206, 292);

} // namespace

TEST(PeopleProgram, TheSidebarOpensAPersonAndThePeoplePage)
{
    for (const bool dark : {false, true}) {
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        ScreenProgram program({QStringLiteral("com.norrik.Corvane.Sidebar")});
        program.seed([](ModelContext &context) { addTwoSpeakerMeeting(context); });
        if (dark) {
            ASSERT_TRUE(program.preferDarkScheme());
        }
        ASSERT_TRUE(program.start());
        program.click(kSidebarFirstPerson);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected person")));
        program.screenshot(QStringLiteral("people-program-person-") + scheme);
        program.click(kSidebarAddPeople);
        ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected addPeople")));
        program.screenshot(QStringLiteral("people-program-people-") + scheme);
    }
}
