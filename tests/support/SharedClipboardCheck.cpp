/*
 * Works out whether clipboard ownership matters in this process, then after each test records its
 * name if this process still owns the clipboard.
 */
#include "support/SharedClipboardCheck.h"

#include <QClipboard>
#include <QGuiApplication>

namespace Corvane::Testing {

// An unset CORVANE_TEST_CLIPBOARD differs from "locked", so the check is then needed.
bool SharedClipboardCheck::isNeeded(bool ownDesktop)
{
    // Offscreen, the clipboard is the process's own.
    return !ownDesktop && QGuiApplication::platformName() == QLatin1String("xcb") &&
           qgetenv("CORVANE_TEST_CLIPBOARD") != "locked";
}

void SharedClipboardCheck::OnTestEnd(const ::testing::TestInfo &test)
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard && clipboard->ownsClipboard())
        m_offenders.push_back(std::string(test.test_suite_name()) + '.' + test.name());
}

} // namespace Corvane::Testing
