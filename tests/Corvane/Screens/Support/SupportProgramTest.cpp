// The support page in the real program: the sidebar's Support opens it, a
// click opens a question's answer; light and dark.
#include "support/Screens/ScreenProgram.h"
#include "support/Screens/SidebarProgramPoints.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

// The first question's row on the page.
const QPoint kFirstQuestion(600, 476);

void showSupport(bool dark)
{
    ScreenProgram program({QStringLiteral("com.norrik.Corvane.Sidebar"), QStringLiteral("com.norrik.Corvane.SupportViewModel")});
    if (dark) {
        ASSERT_TRUE(program.preferDarkScheme());
    }
    ASSERT_TRUE(program.start());
    const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    program.click(kSupportFooter);
    ASSERT_TRUE(program.waitForLog(QStringLiteral("Selected support"))) << program.log().toStdString();
    program.screenshot(QStringLiteral("support-program-") + scheme);
    program.click(kFirstQuestion);
    program.screenshot(QStringLiteral("support-program-answer-") + scheme);
}

} // namespace

TEST(SupportProgram, TheSidebarOpensThePageAndAQuestionOpensItsAnswerLight)
{
    showSupport(false);
}

TEST(SupportProgram, TheSidebarOpensThePageAndAQuestionOpensItsAnswerDark)
{
    showSupport(true);
}
