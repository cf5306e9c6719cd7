// Which aborted updates are reported, as which kind, and what the event holds.
#include "Platform/Updates/UpdateAbortReporter.h"
#include "Platform/Updates/UpdateCheckError.h"

#include "Platform/Analytics/ErrorAnalytics.h"

#include "support/LogCapture.h"
#include "support/RecordingErrorAnalytics.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

namespace {

const QString updater = QString::fromLatin1(UpdateAbortReporter::updaterErrorDomain);

} // namespace

TEST(UpdateAbortReporter, CodesMapToTheirKind)
{
    struct Case
    {
        int code;
        // An empty kind means that the abort is not reported.
        std::optional<ErrorKind> kind;
    };
    // The codes sit on both sides of each change of kind: 7 and 8, 1007 and 1008, 2001 and 2002,
    // and 3000 and 3003 around the signature pair. 1001 is the only one here that stays
    // unreported. Codes such as 0 and -5 still count as a failed install instead of being dropped.
    const std::vector<Case> cases{
        {1, ErrorKind::updateAppcastFetchFailed},
        {7, ErrorKind::updateAppcastFetchFailed},
        {8, ErrorKind::updateInstallFailed},
        {1000, ErrorKind::updateAppcastFetchFailed},
        {1001, std::nullopt},
        {1007, ErrorKind::updateAppcastFetchFailed},
        {1008, ErrorKind::updateInstallFailed},
        {2001, ErrorKind::updateDownloadFailed},
        {2002, ErrorKind::updateInstallFailed},
        {3000, ErrorKind::updateInstallFailed},
        {3001, ErrorKind::updateSignatureInvalid},
        {3002, ErrorKind::updateSignatureInvalid},
        {3003, ErrorKind::updateInstallFailed},
        {0, ErrorKind::updateInstallFailed},
        {-5, ErrorKind::updateInstallFailed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(UpdateAbortReporter::classifyAbort(updater, c.code), c.kind);
    }
    // The domain is compared with its case: a foreign domain gives no kind, and neither does the
    // updater's own in lower case.
    EXPECT_EQ(UpdateAbortReporter::classifyAbort(QStringLiteral("NSURLErrorDomain"), 2), std::nullopt);
    EXPECT_EQ(UpdateAbortReporter::classifyAbort(updater.toLower(), 2), std::nullopt);
}

TEST(UpdateAbortReporter, OneEventPerReportedAbortAndNoneForTheBenignOnes)
{
    // The test shares ownership with the reporter so that it can read the recorded events
    // afterwards.
    auto errors = std::make_shared<Testing::RecordingErrorAnalytics>();
    UpdateAbortReporter reporter(errors);
    LogCapture log;
    reporter.reportAbort(updater, 1001, QStringLiteral("up to date"));
    // Code 2001 is reported for the updater's domain, so here the domain alone keeps it silent.
    reporter.reportAbort(QStringLiteral("elsewhere"), 2001, QStringLiteral("offline"));
    EXPECT_TRUE(errors->reports.empty());

    reporter.reportAbort(updater, 2001, QStringLiteral("download cut"));
    reporter.reportCheckFailure(UpdateCheckError(UpdateCheckErrorCode::httpStatus, QStringLiteral("status 500")));
    reporter.reportCheckFailure(UpdateCheckError(UpdateCheckErrorCode::notConfigured, QStringLiteral("no address")));
    // Five calls leave two events: the cut download and the failed status. The missing address
    // adds none. The ASSERT guards the indexing below.
    ASSERT_EQ(errors->reports.size(), 2);
    EXPECT_EQ(errors->reports[0],
              (ErrorReport{ErrorDomain::update, ErrorKind::updateDownloadFailed, 0, false, false, std::nullopt}));
    EXPECT_EQ(errors->reports[1].kind, ErrorKind::updateAppcastFetchFailed);
    EXPECT_TRUE(log.contains(QStringLiteral("update_download_failed")));

    // Analytics off: the log line alone.
    UpdateAbortReporter silent(nullptr);
    silent.reportAbort(updater, 3001, QStringLiteral("bad signature"));
    // Code 3001 is used nowhere else in this test, so this line can only come from the reporter
    // without analytics.
    EXPECT_TRUE(log.contains(QStringLiteral("update_signature_invalid")));
}
