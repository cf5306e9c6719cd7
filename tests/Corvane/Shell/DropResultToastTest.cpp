// The drop-result card: each show replaces the content in place and re-arms
// the hide, so only the newest timer hides it; kinds are told apart by their
// Voice Memos flag too.
#include "Corvane/Shell/DropResultToastViewModel.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace std::chrono_literals;
using Kind = DropResultToastViewModel::Kind;

TEST(DropResultToast, ALaterShowReplacesTheContentAndRestartsTheTimer)
{
    DropResultToastViewModel toast(300ms);
    toast.showImporting(QStringLiteral("memo.m4a"), true);
    EXPECT_TRUE(toast.isPresented());
    EXPECT_EQ(toast.kind(), Kind::Importing);
    EXPECT_TRUE(toast.fromVoiceMemos());

    QTest::qWait(200);
    QSignalSpy presented(&toast, &DropResultToastViewModel::isPresentedChanged);
    toast.showSuccess(QStringLiteral("memo.m4a"));
    EXPECT_EQ(toast.kind(), Kind::Success);
    EXPECT_FALSE(toast.fromVoiceMemos());
    EXPECT_EQ(presented.count(), 0) << "replaced in place, never hidden in between";

    // The first timer would have fired by now.
    QTest::qWait(200);
    EXPECT_TRUE(toast.isPresented());
    QTRY_VERIFY_WITH_TIMEOUT(!toast.isPresented(), 2000);
    EXPECT_EQ(toast.filename(), QStringLiteral("memo.m4a")) << "content stays after hiding";
}

TEST(DropResultToast, ContentNoticesOnlyOnRealChanges)
{
    DropResultToastViewModel toast(1h);
    QSignalSpy content(&toast, &DropResultToastViewModel::contentChanged);
    toast.showImporting(QStringLiteral("a.wav"), false);
    toast.showImporting(QStringLiteral("a.wav"), false);
    EXPECT_EQ(content.count(), 1);
    toast.showImporting(QStringLiteral("a.wav"), true);
    EXPECT_EQ(content.count(), 2);
    toast.showFailed(QStringLiteral("a.wav"), QStringLiteral("why"));
    EXPECT_EQ(toast.kind(), Kind::Failed);
    EXPECT_EQ(toast.reason(), QStringLiteral("why"));
    EXPECT_EQ(content.count(), 3);
}

// A "file" named by a long text (a launch may name any) is shown by its start
// and end, so the card never lays out a 120 KB line.
TEST(DropResultToast, ALongNameIsShownByItsStartAndEnd)
{
    DropResultToastViewModel toast(1h);
    const QString name = QStringLiteral("start-") + QString(120 * 1024, u'x') + QStringLiteral("\U0001F600-end.wav");
    toast.showQueued(name);
    EXPECT_LE(toast.filename().size(), DropResultToastViewModel::maxShownNameLength + 1);
    EXPECT_TRUE(toast.filename().startsWith(QStringLiteral("start-xxx")));
    EXPECT_TRUE(toast.filename().endsWith(QStringLiteral("\U0001F600-end.wav")))
        << toast.filename().right(20).toStdString();
    EXPECT_TRUE(toast.filename().contains(QChar(0x2026)));
    toast.showQueued(QStringLiteral("short.wav"));
    EXPECT_EQ(toast.filename(), QStringLiteral("short.wav"));
}
