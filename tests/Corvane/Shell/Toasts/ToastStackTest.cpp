// The window's toasts on the test display, stacked in the top-trailing
// corner over a screen and a content area that counts its clicks: no toast
// covers the screen's header bar (its find field), a click on a shown notice
// reaches the content, a click on the automatic-export suggestion does not,
// and its buttons answer it. Screenshots of the suggestion in the light
// and the dark scheme go to build/artefacts/shell/, checked for the card's
// place, width, fill and shadow.

#include "Corvane/DesignSystem/DesignSystemEngine.h"
#include "Corvane/DesignSystem/Appearance/StudioAppearance.h"
#include "Corvane/DesignSystem/StudioFontRegistration.h"
#include "Corvane/AppState/ShellSettings.h"
#include "Corvane/Shell/AutoExportNudgeViewModel.h"
#include "Corvane/Shell/DictationErrorToastViewModel.h"
#include "Corvane/Shell/DropResultToastViewModel.h"
#include "Corvane/Shell/MemoryPressureToastViewModel.h"
#include "Corvane/Shell/RouteChangeToastViewModel.h"
#include "Platform/Localization/Translations.h"

#include "support/TestUserDefaults.h"

#include <QDir>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

Q_IMPORT_QML_PLUGIN(Corvane_ViewModelPlugin)
Q_IMPORT_QML_PLUGIN(Corvane_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Corvane_DesignSystemPlugin)

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

// Long enough that nothing hides by itself during a test.
constexpr auto kShown = 1h;

// The five notices, each with its view model, in a window of their own.
struct ToastStack
{
    explicit ToastStack(QQmlEngine &engine, bool settingsWindow = false)
        : nudge(*defaults,
                settingsWindow ? std::function<void()>([this] { ++settingsOpened; }) : std::function<void()>(),
                {kShown})
    {
        QQmlComponent component(&engine, QUrl::fromLocalFile(QStringLiteral(CORVANE_TOAST_STACK_QML)));
        QObject *created = component.createWithInitialProperties({
            {QStringLiteral("route"), QVariant::fromValue(&route)},
            {QStringLiteral("dictation"), QVariant::fromValue(&dictation)},
            {QStringLiteral("memory"), QVariant::fromValue(&memory)},
            {QStringLiteral("nudge"), QVariant::fromValue(&nudge)},
            {QStringLiteral("drop"), QVariant::fromValue(&drop)},
        });
        EXPECT_TRUE(created) << component.errorString().toStdString();
        window.reset(qobject_cast<QQuickWindow *>(created));
        if (window) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        }
    }

    QQuickItem *item(const QString &objectName) const { return window->findChild<QQuickItem *>(objectName); }
    int clicksBelow() const { return window->property("clicksBelow").toInt(); }

    // Clicks `item` at (x, y) of its own coordinates.
    void click(QQuickItem *target, QPointF at)
    {
        QTest::mouseClick(window.get(), Qt::LeftButton, {}, target->mapToScene(at).toPoint());
    }

    TestUserDefaults defaults;
    int settingsOpened = 0;
    RouteChangeToastViewModel route{{kShown, kShown}};
    DictationErrorToastViewModel dictation{kShown};
    MemoryPressureToastViewModel memory{{.quietPeriod = kShown, .displayTime = kShown}};
    AutoExportNudgeViewModel nudge;
    DropResultToastViewModel drop{kShown};
    std::unique_ptr<QQuickWindow> window;
};

// Waits until a card has moved in and faded in completely (20 below the top).
// The entrance advances with the frames drawn, which a loaded machine
// drawing in software (several desktops at once) makes slow: the limit is
// generous.
::testing::AssertionResult settledIn(QQuickItem *card)
{
    const bool settled = QTest::qWaitFor([card] { return card->opacity() == 1.0 && card->y() == 20.0; }, 30000);
    if (settled)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "card at y " << card->y() << ", opacity " << card->opacity();
}

class ShellToasts : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        StudioFontRegistration::registerFonts();
        installTranslations(*QCoreApplication::instance());
        s_appearance = new StudioAppearance(nullptr, nullptr);
        s_engine = new QQmlEngine;
        s_engine->addImportPath(QStringLiteral(CORVANE_QML_DIR));
        installDesignSystem(*s_engine, s_appearance);
        QDir().mkpath(QStringLiteral(CORVANE_ARTEFACTS_DIR));
    }

    static void TearDownTestSuite()
    {
        delete s_engine;
        delete s_appearance;
        s_engine = nullptr;
        s_appearance = nullptr;
    }

    static inline QQmlEngine *s_engine = nullptr;
    static inline StudioAppearance *s_appearance = nullptr;
};

// The five toasts: the toast's object name, its card's, how to show it and
// whether it takes clicks.
struct ShownToast
{
    const char *name;
    const char *card;
    std::function<void(ToastStack &)> show;
    bool takesClicks;
};

std::vector<ShownToast> everyToast()
{
    return {
        {"routeChangeToast", "toastCard",
         [](ToastStack &s) { s.route.handle(RecorderEvent::Interrupted{InterruptionReason::routeChange()}); }, false},
        {"dictationErrorToast", "toastCard",
         [](ToastStack &s) { s.dictation.handle(DictationState::failed(DictationError::targetAppGone())); }, false},
        {"memoryPressureToast", "toastCard", [](ToastStack &s) { s.memory.handle(MemoryPressureLevel::warning); },
         false},
        {"autoExportNudge", "nudgeCard", [](ToastStack &s) { s.nudge.handle(AppEvent::recordingFinished()); }, true},
        {"dropResultToast", "toastCard", [](ToastStack &s) { s.drop.showSuccess(QStringLiteral("Standup.wav")); },
         false},
    };
}

// Shows `toast` and waits until its card has moved in; null (the failure
// recorded) when the window, the toast or its card is missing or never settles.
QQuickItem *shownCard(ToastStack &stack, const ShownToast &toast)
{
    if (!stack.window) {
        ADD_FAILURE() << "no window";
        return nullptr;
    }
    toast.show(stack);
    QQuickItem *shown = stack.item(QString::fromLatin1(toast.name));
    QQuickItem *card = shown ? shown->findChild<QQuickItem *>(QString::fromLatin1(toast.card)) : nullptr;
    if (!card) {
        ADD_FAILURE() << "no card";
        return nullptr;
    }
    const ::testing::AssertionResult settled = settledIn(card);
    if (!settled) {
        ADD_FAILURE() << settled.message();
        return nullptr;
    }
    return card;
}

} // namespace

TEST_F(ShellToasts, NoToastCoversTheScreensHeaderBar)
{
    for (const ShownToast &row : everyToast()) {
        SCOPED_TRACE(row.name);
        ToastStack stack(*s_engine);
        QQuickItem *card = shownCard(stack, row);
        ASSERT_NE(card, nullptr);
        QQuickItem *header = stack.item(QStringLiteral("screenHeader"));
        QQuickItem *find = stack.item(QStringLiteral("findField"));
        ASSERT_NE(header, nullptr);
        ASSERT_NE(find, nullptr);
        const QRectF drawn = card->mapRectToScene(card->boundingRect());
        const QRectF field = find->mapRectToScene(find->boundingRect());
        EXPECT_FALSE(drawn.intersects(field)) << "the find field is covered";
        EXPECT_GE(drawn.top(), header->mapRectToScene(header->boundingRect()).bottom() + 20)
            << "20 below the header bar";
        EXPECT_NEAR(drawn.right(), stack.window->width() - 20, 0.5) << "20 from the trailing edge";
    }
}

// A toast is made the first time it is presented; that presentation still
// slides its card in from above and fades it in, as every later one does.
TEST_F(ShellToasts, AToastMadeByItsFirstPresentationStillSlidesIn)
{
    for (const ShownToast &row : everyToast()) {
        SCOPED_TRACE(row.name);
        ToastStack stack(*s_engine);
        ASSERT_TRUE(stack.window);
        EXPECT_EQ(stack.item(QString::fromLatin1(row.name)), nullptr) << "made before it was presented";
        row.show(stack);
        QQuickItem *shown = stack.item(QString::fromLatin1(row.name));
        ASSERT_NE(shown, nullptr);
        QQuickItem *card = shown->findChild<QQuickItem *>(QString::fromLatin1(row.card));
        ASSERT_NE(card, nullptr);
        // No frame has been drawn since: the card has not arrived yet.
        EXPECT_LT(card->y(), 20.0);
        EXPECT_LT(card->opacity(), 1.0);
        EXPECT_TRUE(settledIn(card));
    }
}

TEST_F(ShellToasts, OnlyTheExportSuggestionTakesClicks)
{
    for (const ShownToast &row : everyToast()) {
        SCOPED_TRACE(row.name);
        ToastStack stack(*s_engine);
        QQuickItem *card = shownCard(stack, row);
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(stack.item(QString::fromLatin1(row.name))->isVisible());

        // Inside the card, clear of its text and buttons.
        stack.click(card, {card->width() - 6, card->height() - 4});
        EXPECT_EQ(stack.clicksBelow(), row.takesClicks ? 0 : 1);
        // Beside the card the content gets the click either way.
        stack.click(card, {card->width() / 2, card->height() + 10});
        EXPECT_EQ(stack.clicksBelow(), row.takesClicks ? 1 : 2);
    }
}

TEST_F(ShellToasts, TheSuggestionsButtonsAnswerIt)
{
    struct Row
    {
        const char *name;
        bool settingsWindow;
        const char *button;
        int settingsOpened;
    };
    const std::vector<Row> cases{
        {"no settings window: dismiss only", false, "nudgeDismiss", 0},
        {"dismiss", true, "nudgeDismiss", 0},
        {"open settings", true, "nudgeOpenSettings", 1},
    };
    for (const Row &row : cases) {
        SCOPED_TRACE(row.name);
        ToastStack stack(*s_engine, row.settingsWindow);
        ASSERT_TRUE(stack.window);
        stack.nudge.handle(AppEvent::recordingFinished());
        ASSERT_TRUE(settledIn(stack.item(QStringLiteral("nudgeCard"))));
        QQuickItem *openSettings = stack.item(QStringLiteral("nudgeOpenSettings"));
        ASSERT_NE(openSettings, nullptr);
        EXPECT_EQ(openSettings->isVisible(), row.settingsWindow) << "offered only when there is a window to open";

        QQuickItem *button = stack.item(QString::fromLatin1(row.button));
        ASSERT_NE(button, nullptr);
        stack.click(button, {button->width() / 2, button->height() / 2});
        EXPECT_FALSE(stack.nudge.isPresented());
        EXPECT_TRUE(stack.defaults->value(ShellSettings::autoExportNudgeDismissed));
        EXPECT_EQ(stack.settingsOpened, row.settingsOpened);
        EXPECT_EQ(stack.clicksBelow(), 0);
        QQuickItem *nudge = stack.item(QStringLiteral("autoExportNudge"));
        EXPECT_TRUE(QTest::qWaitFor([nudge] { return !nudge->isVisible(); }, 30000)) << "gone, and takes no clicks";
    }
}

TEST_F(ShellToasts, TheSuggestionCardInBothSchemes)
{
    struct Row
    {
        const char *name;
        StudioAppearance::SchemeOverride scheme;
        bool settingsWindow;
        QColor fill;
        QColor page;
    };
    const std::vector<Row> cases{
        {"light", StudioAppearance::SchemeOverride::Light, true, QColor("#FFFFFF"), QColor("#FAFAFA")},
        {"dark", StudioAppearance::SchemeOverride::Dark, true, QColor("#3A3A3A"), QColor("#242424")},
        {"light-dismiss-only", StudioAppearance::SchemeOverride::Light, false, QColor("#FFFFFF"), QColor("#FAFAFA")},
    };
    for (const Row &row : cases) {
        SCOPED_TRACE(row.name);
        s_appearance->setSchemeOverride(row.scheme);
        ToastStack stack(*s_engine, row.settingsWindow);
        ASSERT_TRUE(stack.window);
        stack.nudge.handle(AppEvent::recordingFinished());
        QQuickItem *card = stack.item(QStringLiteral("nudgeCard"));
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(settledIn(card));
        QTest::qWait(50); // a frame drawn in the settled place
        const QImage image = stack.window->grabWindow();
        EXPECT_TRUE(image.save(
            QStringLiteral(CORVANE_ARTEFACTS_DIR "/auto-export-nudge-%1.png").arg(QString::fromLatin1(row.name))));

        const QRectF frame = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
        EXPECT_DOUBLE_EQ(frame.top(), 52 + 20) << "20 below the screen's 52-high header bar";
        EXPECT_DOUBLE_EQ(stack.window->width() - frame.right(), 20);
        EXPECT_LE(frame.width(), 360);
        EXPECT_GT(frame.width(), 200) << "the caption wraps inside the card, not into a sliver";

        const double ratio = image.devicePixelRatio();
        const auto pixel = [&](QPointF at) { return image.pixelColor((at * ratio).toPoint()); };
        const auto close = [](const QColor &a, const QColor &b) {
            return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3
                && std::abs(a.blue() - b.blue()) <= 3;
        };
        // Clear of the rounded corner, the texts and the buttons.
        const QColor inside = pixel(frame.bottomRight() - QPointF(16, 8));
        EXPECT_TRUE(close(inside, row.fill)) << inside.name().toStdString();
        // The shadow falls 4 down: darker than the page just below the card,
        // the page itself well clear of it.
        const QColor below = pixel({frame.center().x(), frame.bottom() + 3});
        const QColor clear = pixel({frame.center().x(), frame.bottom() + 60});
        EXPECT_TRUE(close(clear, row.page)) << clear.name().toStdString();
        EXPECT_LT(below.lightness(), clear.lightness()) << below.name().toStdString();
    }
    s_appearance->setSchemeOverride(StudioAppearance::SchemeOverride::System);
}

// A dropped file's name longer than two lines of the card: the drawn caption
// takes two lines, with characters out of its middle and its extension kept;
// a short name shows whole. Pictures in both schemes.
TEST_F(ShellToasts, ALongDroppedFileNameIsShortenedInTheMiddleKeepingItsExtension)
{
    const QString longName = QStringLiteral(
        "Quarterly planning session with the product, design and engineering leads about the roadmap for next "
        "year and the hiring plan (full recording, second half).m4a");
    struct Row
    {
        const char *name;
        StudioAppearance::SchemeOverride scheme;
        QString file;
        bool shortened;
    };
    const std::vector<Row> cases{
        {"light", StudioAppearance::SchemeOverride::Light, longName, true},
        {"dark", StudioAppearance::SchemeOverride::Dark, longName, true},
        {"short", StudioAppearance::SchemeOverride::Light, QStringLiteral("Standup.wav"), false},
    };
    for (const Row &row : cases) {
        SCOPED_TRACE(row.name);
        s_appearance->setSchemeOverride(row.scheme);
        ToastStack stack(*s_engine);
        ASSERT_TRUE(stack.window);
        stack.drop.showQueued(row.file);
        QQuickItem *toast = stack.item(QStringLiteral("dropResultToast"));
        ASSERT_NE(toast, nullptr);
        QQuickItem *card = toast->findChild<QQuickItem *>(QStringLiteral("toastCard"));
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(settledIn(card));
        auto *caption = toast->findChild<QQuickItem *>(QStringLiteral("toastCaption"));
        ASSERT_NE(caption, nullptr);
        const QString drawn = caption->property("text").toString();
        EXPECT_LE(caption->property("lineCount").toInt(), 2) << drawn.toStdString();
        EXPECT_FALSE(caption->property("truncated").toBool()) << "nothing is cut at the end";
        if (row.shortened) {
            EXPECT_TRUE(drawn.endsWith(QStringLiteral("half).m4a"))) << drawn.toStdString();
            EXPECT_TRUE(drawn.startsWith(QStringLiteral("Quarterly planning"))) << drawn.toStdString();
            EXPECT_TRUE(drawn.contains(QChar(0x2026))) << drawn.toStdString();
            EXPECT_LT(drawn.size(), row.file.size());
            EXPECT_EQ(caption->property("lineCount").toInt(), 2) << "it uses the two lines it has";
        } else {
            EXPECT_EQ(drawn, row.file);
        }
        QTest::qWait(50); // a frame drawn in the settled place
        EXPECT_TRUE(stack.window->grabWindow().save(
            QStringLiteral(CORVANE_ARTEFACTS_DIR "/drop-toast-long-name-%1.png").arg(QString::fromLatin1(row.name))));
    }
    s_appearance->setSchemeOverride(StudioAppearance::SchemeOverride::System);
}
