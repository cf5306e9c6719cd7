// One recording, one length: a Home card and a library row (the same label),
// the booth's ready screen and the transcript's meeting header write a
// length with a fraction of a second the same way.
#include "Corvane/Screens/Home/HomeRecentCards.h"
#include "Corvane/Screens/Reading/TranscriptMeetingHeader.h"
#include "Corvane/VoiceMemos/VoiceMemoFormat.h"

#include <QDateTime>

#include <gtest/gtest.h>

using namespace Corvane;

TEST(LengthTextAgreement, EveryScreenWritesAFractionalLengthAlike)
{
    const struct
    {
        qint64 milliseconds;
        const char *text;
    } cases[] = {
        {92'500, "1:32"},
        {62'600, "1:02"},
        {59'999, "0:59"},
        {3'600'400, "1:00:00"},
    };
    const QDateTime start(QDate(2026, 12, 17), QTime(10, 0), Qt::UTC);
    for (const auto &c : cases) {
        const double seconds = double(c.milliseconds) / 1000.0;
        SCOPED_TRACE(seconds);
        const QString expected = QString::fromLatin1(c.text);
        EXPECT_EQ(HomeRecentCards::durationLabel(seconds), expected) << "Home and the library";
        EXPECT_EQ(VoiceMemoFormat::formatElapsed(seconds), expected) << "the ready screen";
        EXPECT_EQ(TranscriptMeetingHeader::durationText(start, start.addMSecs(c.milliseconds)), expected)
            << "the transcript";
    }
}
