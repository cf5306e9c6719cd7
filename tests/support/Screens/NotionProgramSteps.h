#pragma once

// Steps the Notion program tests share, against a loopback Notion workspace
// (NotionStub): its databases, connecting it from the settings window's
// integrations pane with a mistyped token first, choosing the database with
// the id column in the picker, and sending the open transcript to Notion
// from the transcript page's Export menu. Window positions are measured from
// the program's screenshots. The token the connect step saves stays in the
// session's keyring: hold a SessionKeyringEntry for CredentialKey::notionToken
// around the program.

#include "support/NotionStub.h"
#include "support/Screens/ScreenProgram.h"
#include "support/Screens/TranscriptPagePoints.h"

#include <QPoint>
#include <QUuid>
#include <QStringList>

#include <vector>

namespace Corvane::Testing::NotionSteps {

// The log categories the steps wait on: the integrations pane's Notion
// section, and the search, reading and export of the transcript page.
inline const QString kSettingsCategory = QStringLiteral("com.norrik.Corvane.NotionIntegrationSettings");
inline const QStringList kTranscriptCategories{QStringLiteral("com.norrik.Corvane.SearchViewModel"),
                                               QStringLiteral("com.norrik.Corvane.TranscriptReading"),
                                               QStringLiteral("com.norrik.Corvane.TranscriptExport")};

// A database's columns: a title, and the rich-text column the app finds its
// pages by on a re-export.
inline const std::vector<NotionStub::Property> kWithIdColumn{
    {QStringLiteral("title"), QStringLiteral("Name"), QStringLiteral("title")},
    {QStringLiteral("cid"), QStringLiteral("Corvane ID"), QStringLiteral("rich_text")}};
inline const std::vector<NotionStub::Property> kTitleOnly{
    {QStringLiteral("title"), QStringLiteral("Name"), QStringLiteral("title")}};

inline const QString kMeetings = QStringLiteral("db-meetings");

// The workspace the picker lists: Interviews (no id column) first, then
// Meetings with one.
inline void addMeetingsAndInterviews(NotionStub &notion)
{
    notion.addDatabase({kMeetings, QStringLiteral("Meetings"), kWithIdColumn});
    notion.addDatabase({QStringLiteral("db-interviews"), QStringLiteral("Interviews"), kTitleOnly});
}

// What a page holds in the id column: the transcript's id as the export
// writes it (upper case, no braces); empty without the column.
inline QString idColumnText(const NotionStub::Page &page)
{
    const auto column = page.properties.find("Corvane ID");
    if (column == page.properties.end() || !column->contains("rich_text") || column->at("rich_text").empty())
        return {};
    return QString::fromStdString(column->at("rich_text").at(0).at("plain_text").get<std::string>());
}

inline QString idColumnTextFor(const QUuid &transcriptID)
{
    return transcriptID.toString(QUuid::WithoutBraces).toUpper();
}

// Settings window, integrations pane.
inline const QPoint kConnectButton{331, 337};
inline const QPoint kValidateButton{534, 409};
// Lower: the refusal's row above the buttons makes the sheet taller.
inline const QPoint kValidateAfterRefusal{534, 435};
inline const QPoint kTokenFieldAfterRefusal{449, 332};
inline const QPoint kChooseDatabaseButton{338, 393};

// Connects Notion in the settings window (at the integrations pane, Notion
// not connected): Connect opens the sheet, a mistyped token is refused and
// the sheet stays, the right one is validated, and Return saves it. Shots
// "<shots>connect-", "refused-", "validated-" and "saved-", each followed by
// `scheme`. False (the log in a failed expectation) when a step did not come.
[[nodiscard]] inline bool connectAfterAMistypedToken(ScreenProgram &program, const QString &window,
                                                     const QString &shots, const QString &scheme)
{
    program.click(window, kConnectButton);
    if (!program.waitForLog(QStringLiteral("Sheet shown: connect")))
        return false;
    program.type(QStringLiteral("secret_mistyped"), window);
    program.screenshot(shots + QStringLiteral("connect-") + scheme, window);
    program.click(window, kValidateButton);
    if (!program.waitForLog(QStringLiteral("Token validation finished: refused")))
        return false;
    program.screenshot(shots + QStringLiteral("refused-") + scheme, window);

    // The click on Validate took the keyboard from the field.
    program.click(window, kTokenFieldAfterRefusal);
    program.press(QStringLiteral("ctrl+a"), window);
    program.type(QString::fromLatin1(NotionStub::token), window);
    program.click(window, kValidateAfterRefusal);
    if (!program.waitForLog(QStringLiteral("Token validation finished: accepted")))
        return false;
    program.screenshot(shots + QStringLiteral("validated-") + scheme, window);
    program.press(QStringLiteral("Return"), window);
    if (!program.waitForLog(QStringLiteral("Notion token saved")))
        return false;
    program.screenshot(shots + QStringLiteral("saved-") + scheme, window);
    return true;
}

// Opens the database picker from the connected pane of a workspace made by
// addMeetingsAndInterviews: Down selects Interviews (the sheet says what
// re-exports without an id column do), a second Down Meetings, and Return
// chooses it. Shots "<shots>picker-" and "<shots>connected-" with `scheme`.
[[nodiscard]] inline bool chooseMeetings(ScreenProgram &program, const QString &window, const QString &shots,
                                         const QString &scheme)
{
    program.click(window, kChooseDatabaseButton);
    if (!program.waitForLog(QStringLiteral("Database search finished: 2 listed")))
        return false;
    program.press(QStringLiteral("Down"), window);
    program.screenshot(shots + QStringLiteral("picker-") + scheme, window);
    program.press(QStringLiteral("Down"), window);
    program.press(QStringLiteral("Return"), window);
    if (!program.waitForLog(QStringLiteral("Notion database chosen")))
        return false;
    program.screenshot(shots + QStringLiteral("connected-") + scheme, window);
    return true;
}

// Picks "Send to Notion" from the Export menu of the open transcript page
// and waits until the export is done for the `round`-th time in this
// program; then Escape. Shots "<shots>menu" (the first round only) and
// "<shots><round>".
[[nodiscard]] inline bool sendToNotionFromTheExportMenu(ScreenProgram &program, int round, const QString &shots)
{
    program.click(kTranscriptExportButton);
    // "Send to Notion" is the menu's last item; Down stops there.
    for (int step = 0; step < 20; ++step)
        program.press(QStringLiteral("Down"));
    if (round == 1)
        program.screenshot(shots + QStringLiteral("menu"));
    program.press(QStringLiteral("Return"));
    if (!program.waitForLog(QStringLiteral("Exported transcript to Notion"), round))
        return false;
    program.screenshot(shots + QString::number(round));
    program.press(QStringLiteral("Escape"));
    return true;
}

} // namespace Corvane::Testing::NotionSteps
