/*
 * Runs the dictation delivery against a fake inserter and a fake paste service, and checks three
 * things after a run: the returned error, how often the two fakes were used, and the log. An empty
 * result means the text was delivered. The accessibility strategy tries the inserter first and
 * turns to pasting when that throws or there is none; the clipboard strategy goes straight to
 * pasting. A target must have been captured beforehand, otherwise neither route is taken.
 */
#include "Integrations/TextDelivery/DictationTextDelivery.h"
#include "Integrations/TextDelivery/FakeAccessibilityTextInserter.h"
#include "Integrations/TextDelivery/FakePasteService.h"
#include "support/LogCapture.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

// Which way the text goes, and what comes back, for each strategy and failure.
TEST(DictationTextDelivery, InsertsPastesOrFallsBackAsTheStrategyAndFailuresSay)
{
    struct Case
    {
        const char *name;
        DictationInsertionStrategy strategy;
        bool withInserter;
        // A null pointer lets the fake succeed; a set one is the exception it raises.
        std::exception_ptr insertFailure;
        std::exception_ptr pasteFailure;
        // A call that fails is not recorded by the fake, so a failing insert followed by a good
        // paste reads 0 and 1, not 1 and 1.
        int inserted, pasted;
        std::optional<PasteError> returned;
        const char *logLine;
    };
    const Case cases[] = {
        {"accessibility", DictationInsertionStrategy::accessibility, true, nullptr, nullptr, 1, 0, std::nullopt,
         "Delivered 5 chars via Accessibility to pid 31"},
        {"accessibility fails: paste", DictationInsertionStrategy::accessibility, true,
         std::make_exception_ptr(std::runtime_error("no focused element")), nullptr, 0, 1, std::nullopt,
         "Accessibility insertion failed (no focused element); falling back to clipboard paste."},
        {"no inserter: paste", DictationInsertionStrategy::accessibility, false, nullptr, nullptr, 0, 1, std::nullopt,
         "Accessibility strategy requested but no inserter wired; using clipboard paste."},
        {"clipboard", DictationInsertionStrategy::clipboard, true, nullptr, nullptr, 0, 1, std::nullopt, nullptr},
        {"a paste error comes back", DictationInsertionStrategy::clipboard, false, nullptr,
         std::make_exception_ptr(PasteError::pasteboardWriteFailed()), 0, 0, PasteError::pasteboardWriteFailed(),
         "Clipboard paste failed: "},
        {"another paste failure is reported, never taken for success", DictationInsertionStrategy::clipboard, false,
         nullptr, std::make_exception_ptr(std::runtime_error("display gone")), 0, 0, PasteError::synthesisFailed(-1),
         "Clipboard paste failed with unexpected error: display gone"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log(LogCapture::Reveal::everything);
        auto inserter = std::make_shared<FakeAccessibilityTextInserter>(c.insertFailure);
        auto paste = std::make_shared<FakePasteService>(c.pasteFailure);
        // The fake inserter exists even when the delivery is given null, so its insertions can
        // still be counted below and must be zero.
        DictationTextDelivery delivery{c.withInserter ? inserter : nullptr, paste,
                                       Logger::make(QStringLiteral("DictationTextDelivery"))};
        // The log line expected for the first case comes from these arguments: "hello" gives the 5
        // chars, and 31 is the pid.
        const auto result = runTask(delivery.deliver(QStringLiteral("hello"), DictationTarget{31, 0x400007, {}},
                                                     PasteMode::characterByCharacter, c.strategy));
        // A PasteError comes back unchanged, while a runtime_error such as "display gone" is
        // turned into synthesisFailed(-1), so the caller still sees a failure.
        EXPECT_EQ(result, c.returned);
        EXPECT_EQ(inserter->insertions().size(), c.inserted);
        EXPECT_EQ(paste->pastes().size(), c.pasted);
        // front() on an empty list is undefined, so the mode is checked just where a paste is
        // expected.
        if (c.pasted == 1) {
            EXPECT_EQ(paste->pastes().front().mode, PasteMode::characterByCharacter);
        }
        if (c.logLine) {
            EXPECT_TRUE(log.contains(QString::fromUtf8(c.logLine))) << log.lines().join(u'\n').toStdString();
        }
    }
}

// Without a captured target nothing is inserted or pasted anywhere: the text
// would land in whatever happens to have the focus now.
TEST(DictationTextDelivery, AnUncapturedTargetGetsNothing)
{
    // Both strategies must refuse, since a check placed in one route would leave the other open.
    for (const auto strategy : {DictationInsertionStrategy::accessibility, DictationInsertionStrategy::clipboard}) {
        SCOPED_TRACE(rawValue(strategy).toStdString());
        auto inserter = std::make_shared<FakeAccessibilityTextInserter>();
        auto paste = std::make_shared<FakePasteService>();
        DictationTextDelivery delivery{inserter, paste, Logger::make(QStringLiteral("DictationTextDelivery"))};
        const auto result = runTask(
            delivery.deliver(QStringLiteral("hello"), DictationTarget{}, PasteMode::verbatim, strategy));
        // The refusal is an error of its own and not an empty result, which would read as
        // delivered.
        EXPECT_EQ(result, PasteError::noTarget());
        EXPECT_TRUE(inserter->insertions().isEmpty());
        EXPECT_TRUE(paste->pastes().isEmpty());
    }
}
