// The gallery of the application: every screen of the route table in the
// light and the dark scheme, and every sheet, dialog, menu and popup each
// screen holds, opened one at a time over it; one screenshot each under
// build/artefacts/gallery/<route>[-<popup>]-<scheme>.png, to look at. One
// test per route, so the routes draw side by side. Fails when a screen cannot
// be shown or one of its popups does not open.

#include "Corvane/App/ScreenEnvironment.h"
#include "Corvane/App/ScreenTable.h"
#include "Corvane/Shell/ScreenRoute.h"
#include "Platform/Store/ModelContainer.h"
#include "support/RunTask.h"
#include "support/Screens/ReadingSeed.h"
#include "support/Screens/ScreenFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QQuickWindow>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Corvane;
using namespace Corvane::Testing;
using namespace std::chrono_literals;

namespace {

const QString galleryDir = QStringLiteral(CORVANE_SCREEN_ARTEFACTS_DIR "/../gallery");

void save(QQuickWindow *window, const QString &name)
{
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents();
    window->grabWindow().save(QDir(galleryDir).filePath(name + QStringLiteral(".png")));
}

// The popups a screen holds: sheets, dialogs, menus and plain popups, not
// the lists of its combo boxes nor tool tips (they open with their control).
bool isSubmenu(QObject *popup)
{
    if (!popup->inherits("QQuickMenu"))
        return false;
    for (QObject *above = popup->parent(); above; above = above->parent()) {
        if (above->inherits("QQuickMenu"))
            return true;
    }
    return false;
}

std::vector<QObject *> popupsUnder(QQuickItem *view)
{
    std::vector<QObject *> popups;
    for (QObject *object : view->findChildren<QObject *>()) {
        if (!object->inherits("QQuickPopup") || object->inherits("QQuickToolTip"))
            continue;
        if (object->parent() && object->parent()->inherits("QQuickComboBox"))
            continue;
        // A submenu opens from its menu, never on its own.
        if (isSubmenu(object))
            continue;
        popups.push_back(object);
    }
    return popups;
}

QString popupName(QObject *popup, int index)
{
    if (!popup->objectName().isEmpty())
        return popup->objectName();
    const QString type = QString::fromLatin1(popup->metaObject()->className()).section(QLatin1Char('_'), 0, 0);
    return type + QString::number(index);
}

std::vector<std::string> routesWithScreens()
{
    std::vector<std::string> routes;
    for (const ScreenRoute &row : ScreenTable::routes().rows()) {
        if (row.hasScreen())
            routes.push_back(row.route.toStdString());
    }
    return routes;
}

class RouteGallery : public ::testing::TestWithParam<std::string>
{
};

TEST_P(RouteGallery, TheScreenAndEverySheetAndDialogInBothSchemes)
{
    QDir().mkpath(galleryDir);
    ScreenFixture fixture;
    const QString route = QString::fromStdString(GetParam());
    const ScreenRoute *row = fixture.environment().routes().find(route);
    ASSERT_NE(row, nullptr);
    const bool window = row->kind == ScreenRoute::Kind::window;
    const QSize size = window && !row->idealSize.isEmpty()     ? row->idealSize
                       : window && !row->minimumSize.isEmpty() ? row->minimumSize
                                                               : QSize(1100, 720);
    std::optional<PersistentIdentifier> record;
    if (row->kind == ScreenRoute::Kind::page) {
        // Pages show a record: the interview transcript (a page about a
        // person or a meeting finds none in it and shows its own empty state).
        ModelContext &context = fixture.store().mainContext();
        const ReadingSeed seed = addReadingTranscript(context);
        context.save();
        record = seed.transcript->persistentModelID();
    }

    for (const auto scheme : {ScreenFixture::Scheme::light, ScreenFixture::Scheme::dark}) {
        const QString schemeName = scheme == ScreenFixture::Scheme::dark ? QStringLiteral("dark")
                                                                         : QStringLiteral("light");
        SCOPED_TRACE(schemeName.toStdString());
        QQuickItem *view = fixture.show(route, size, scheme, record);
        ASSERT_NE(view, nullptr) << "the screen cannot be shown";
        QQuickWindow *shown = fixture.window();
        save(shown, route + QLatin1Char('-') + schemeName);

        int index = 0;
        for (QObject *popup : popupsUnder(view)) {
            const QString name = popupName(popup, index++);
            SCOPED_TRACE(name.toStdString());
            QMetaObject::invokeMethod(popup, "open");
            EXPECT_TRUE(waitUntil([popup] { return popup->property("opened").toBool(); }, 5s)) << "it does not open";
            save(shown, route + QLatin1Char('-') + name + QLatin1Char('-') + schemeName);
            QMetaObject::invokeMethod(popup, "close");
            waitUntil([popup] { return !popup->property("visible").toBool(); }, 5s);
        }
        fixture.close();
    }
}

std::string testName(const ::testing::TestParamInfo<std::string> &info)
{
    std::string name = info.param;
    for (char &c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Routes, RouteGallery, ::testing::ValuesIn(routesWithScreens()), testName);

} // namespace
