// The support page: the twelve questions in order with their English texts,
// the mail link to support, which contact rows a set of links gives, what
// each contact opens (and the log line when its link is missing), and the
// page drawn in light and dark.
#include "Corvane/Screens/Support/SupportViewModel.h"

#include "support/LogCapture.h"
#include "support/Screens/ScreenFixture.h"
#include "support/ViewModelTesting.h"

#include <QImage>
#include <QQuickItem>
#include <QTest>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

TEST(SupportScreen, TheTwelveQuestionsInOrderWithTheirAnswers)
{
    ScreenFixture fixture; // the application's English texts
    auto *support = fixture.makeViewModel<SupportViewModel>(QStringLiteral("support"));
    ASSERT_NE(support, nullptr);
    RowListModel &faqs = *support->faqs();
    // Entry i belongs to row i, so this fixes the order. Only the opening words are compared,
    // which leaves the rest of a question free to be reworded.
    const QStringList firstWords{QStringLiteral("How do I record"), QStringLiteral("Which speech model"),
                                 QStringLiteral("Which languages"), QStringLiteral("Corvane does not hear"),
                                 QStringLiteral("Does my audio"), QStringLiteral("How do transcripts reach"),
                                 QStringLiteral("Can Corvane transcribe files"), QStringLiteral("Where are my"),
                                 QStringLiteral("Should I transcribe"), QStringLiteral("Can other programs"),
                                 QStringLiteral("Which export formats"), QStringLiteral("How do I send")};
    // Has to hold before the loop, which uses the row number as an index into firstWords.
    ASSERT_EQ(faqs.count(), firstWords.size());
    QSet<QString> ids;
    for (int i = 0; i < faqs.count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(faqs.value(i, "question").toString().startsWith(firstWords[i]));
        const QString answer = faqs.value(i, "answer").toString();
        // A floor of 40 characters catches an empty answer or a mere stub without fixing the
        // wording.
        EXPECT_GT(answer.size(), 40);
        EXPECT_FALSE(answer.startsWith(QStringLiteral("support.faq."))) << "an English text, not its id";
        ids.insert(faqs.value(i, "faqId").toString());
    }
    // A set drops duplicates, so the sizes agree only if no two questions share an id.
    EXPECT_EQ(ids.size(), faqs.count());
    const auto checker = checkListModel(faqs);
}

TEST(SupportScreen, TheMailLinkNamesTheAddressAndTheSubject)
{
    ScreenFixture fixture; // the application's English texts
    const std::optional<QUrl> mail = SupportViewModel::mailUrl(QStringLiteral("support@corvane.app"));
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(mail->path(), QStringLiteral("support@corvane.app"));
    const QUrlQuery query(*mail);
    EXPECT_EQ(query.queryItems().size(), 1);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject")), QStringLiteral("Corvane support"));
    // The query value above is compared decoded; this looks at the encoded bytes. The space has to
    // be %20, because mail programs take a plus sign in a mailto link literally.
    EXPECT_TRUE(mail->toEncoded().endsWith("subject=Corvane%20support"));
    // Without an address there is no link at all, rather than a mailto with no recipient.
    EXPECT_FALSE(SupportViewModel::mailUrl(QString()));
}

TEST(SupportScreen, EachContactOpensItsLinkAndAMissingOneOpensNothing)
{
    // The two strings are the links given to the view model; the two flags say whether each
    // contact row is expected to show.
    struct Row
    {
        const char *name;
        QString communityChat;
        QString userManual;
        bool chatShown;
        bool manualShown;
    };
    // In the last row the space in the host makes the first link invalid. "manual" does parse, as
    // a relative URL, yet it has no scheme to open it with and is not shown either.
    const std::vector<Row> rows{
        {"both links", QStringLiteral("https://discord.gg/corvane"), QStringLiteral("https://corvane.app/manual"), true,
         true},
        {"no community chat", QString(), QStringLiteral("https://corvane.app/manual"), false, true},
        {"a link that does not parse", QStringLiteral("https://exa mple.com/%zz"), QStringLiteral("manual"), false,
         false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QList<QUrl> opened;
        // The opener only collects URLs, so nothing leaves the test. The e-mail address is the
        // same in each row and always gives a link.
        SupportViewModel support({QStringLiteral("help@example.org"), row.communityChat, row.userManual},
                                 [&opened](const QUrl &url) { opened << url; });
        EXPECT_EQ(support.hasCommunityChat(), row.chatShown);
        EXPECT_EQ(support.hasUserManual(), row.manualShown);

        // Made anew for each row, so a "is nil" line logged for an earlier row cannot satisfy this
        // one.
        LogCapture log;
        support.contactEmail();
        ASSERT_EQ(opened.size(), 1);
        // For a mailto URL the path is the bare address, without scheme or subject. Taking the
        // entry out leaves the list empty for the two calls below.
        EXPECT_EQ(opened.takeFirst().path(), QStringLiteral("help@example.org"));
        support.openDiscord();
        support.openUserManual();
        // Both contacts have been opened by now, so the entries are taken in call order: chat,
        // then manual. Without a chat link the manual is the first entry left.
        if (row.chatShown)
            EXPECT_EQ(opened.takeFirst(), QUrl(row.communityChat));
        else
            EXPECT_TRUE(log.contains(QStringLiteral("openDiscord — discordURL is nil")));
        if (row.manualShown)
            EXPECT_EQ(opened.takeFirst(), QUrl(row.userManual));
        else
            EXPECT_TRUE(log.contains(QStringLiteral("openUserManual — userManualURL is nil")));
        // Each link was opened once and a missing one added nothing.
        EXPECT_TRUE(opened.isEmpty());
    }
    // The product's own: e-mail and manual, no community chat yet.
    const auto product = SupportViewModel::Endpoints::product();
    // The product's own endpoints go through the same parsing, so a mistyped address or manual
    // link shows up here. The last expectation has to be turned round once a chat link is added.
    EXPECT_TRUE(SupportViewModel::mailUrl(product.supportEmail));
    EXPECT_TRUE(SupportViewModel::link(product.userManual));
    EXPECT_FALSE(SupportViewModel::link(product.communityChat));
}

TEST(SupportScreen, ThePageInLightAndDark)
{
    struct Row
    {
        const char *name;
        QSize size;
        ScreenFixture::Scheme scheme;
    };
    // At 1100 the window is wider than the column's limit, so the header's width check bites
    // there; at 700 the window itself is already narrower than 720.
    const std::vector<Row> rows{
        {"support-1100x760-light", {1100, 760}, ScreenFixture::Scheme::light},
        {"support-700x600-dark", {700, 600}, ScreenFixture::Scheme::dark},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ScreenFixture fixture;
        QQuickItem *view = fixture.show(QStringLiteral("support"), row.size, row.scheme);
        ASSERT_NE(view, nullptr);
        // Questions are numbered from 0, so 11 is the last of the twelve; waiting for it keeps the
        // checks and the picture from running on a half-built page.
        QTRY_VERIFY_WITH_TIMEOUT(fixture.item(QStringLiteral("supportQuestion11")) != nullptr, 5000);
        EXPECT_TRUE(fixture.item(QStringLiteral("supportEmailRow"))->isVisible());
        // The row exists but is hidden, as the product has no chat link; the lookup has to find it
        // for its visibility to be read.
        EXPECT_FALSE(fixture.item(QStringLiteral("supportDiscordRow"))->isVisible());
        // The column is at most 720 wide and centred.
        QQuickItem *header = fixture.item(QStringLiteral("supportHeader"));
        ASSERT_NE(header, nullptr);
        EXPECT_LE(header->width(), 720);
        const QImage image = fixture.grab(QString::fromLatin1(row.name));
        ASSERT_FALSE(image.isNull());
    }
}
