#include "Corvane/App/ScreenTable.h"

#include "Corvane/App/AppSettings.h"
#include "Corvane/AppState/AppCoordinator.h"
#include "Corvane/Screens/ScreenContext.h"
#include "Corvane/Screens/Microphone/MicrophoneSettingsViewModel.h"
#include "Corvane/Screens/Search/SearchViewModel.h"
#include "Corvane/Shell/ScreenRoute.h"
#include "Platform/Store/ModelContainer.h"

namespace Corvane {

namespace {

using Kind = ScreenRoute::Kind;

std::unique_ptr<ViewModel> makeSearch(const ScreenContext &context, const ScreenRequest &)
{
    return std::make_unique<SearchViewModel>(context.embeddings, context.store.mainContext(), &context.coordinator,
                                             &context.navigator);
}

std::unique_ptr<ViewModel> makeMicrophoneSettings(const ScreenContext &context, const ScreenRequest &)
{
    return std::make_unique<MicrophoneSettingsViewModel>(context.permissions, context.pulse, context.defaults);
}

// A row of each kind; a row whose screen is built says with shows() which
// component draws it and how its view model is made.
ScreenRoute destination(QString route, const char *titleId, QString symbol, QString shortcut = {},
                        const SettingKey<bool> *gate = nullptr)
{
    ScreenRoute row;
    row.route = std::move(route);
    row.kind = Kind::destination;
    row.titleId = titleId;
    row.symbol = std::move(symbol);
    row.shortcut = std::move(shortcut);
    row.gate = gate;
    return row;
}

ScreenRoute page(QString route, const char *titleId, QString symbol)
{
    ScreenRoute row = destination(std::move(route), titleId, std::move(symbol));
    row.kind = Kind::page;
    return row;
}

ScreenRoute window(QString route, const char *titleId, QString symbol, QSize minimumSize, bool fixedSize = false)
{
    ScreenRoute row = destination(std::move(route), titleId, std::move(symbol));
    row.kind = Kind::window;
    row.minimumSize = minimumSize;
    row.fixedSize = fixedSize;
    return row;
}

ScreenRoute shows(ScreenRoute row, QString component, ScreenRoute::Maker makeViewModel)
{
    row.component = std::move(component);
    row.makeViewModel = std::move(makeViewModel);
    return row;
}

std::vector<ScreenRoute> rows()
{
    return {
        // The sidebar's destinations; Ctrl+1…6 are the Go shortcuts.
        destination(QStringLiteral("home"),
                    //% "Home"
                    QT_TRID_NOOP("sidebar.destination.home"), QStringLiteral("house"), QStringLiteral("Ctrl+1")),
        destination(QStringLiteral("queue"),
                    //% "Queue"
                    QT_TRID_NOOP("sidebar.destination.queue"), QStringLiteral("tray.full"), QStringLiteral("Ctrl+2")),
        destination(QStringLiteral("transcriptions"),
                    //% "Transcriptions"
                    QT_TRID_NOOP("sidebar.destination.transcriptions"), QStringLiteral("text.append"),
                    QStringLiteral("Ctrl+3")),
        destination(QStringLiteral("dictations"),
                    //% "Dictations"
                    QT_TRID_NOOP("sidebar.destination.dictations"), QStringLiteral("mic"), QStringLiteral("Ctrl+4"),
                    &AppSettings::dictationsEnabled),
        destination(QStringLiteral("recentlyDeleted"),
                    //% "Recently Deleted"
                    QT_TRID_NOOP("sidebar.destination.recentlyDeleted"), QStringLiteral("trash")),
        shows(destination(QStringLiteral("search"),
                          //% "Search"
                          QT_TRID_NOOP("sidebar.destination.search"), QStringLiteral("magnifyingglass"),
                          QStringLiteral("Ctrl+5")),
              QStringLiteral("Search/SearchView"), makeSearch),
        destination(QStringLiteral("askVault"),
                    //% "Ask Vault"
                    QT_TRID_NOOP("sidebar.destination.askVault"), QStringLiteral("questionmark.bubble"),
                    QStringLiteral("Ctrl+6"), &AppSettings::askVaultEnabled),
        destination(QStringLiteral("addPeople"),
                    //% "Add People"
                    QT_TRID_NOOP("sidebar.destination.addPeople"), QStringLiteral("person.crop.circle.badge.plus")),
        destination(QStringLiteral("person"),
                    //% "Person"
                    QT_TRID_NOOP("detail.person.title"), QStringLiteral("person.crop.circle")),
        destination(QStringLiteral("openMeeting"),
                    //% "Meeting"
                    QT_TRID_NOOP("detail.openMeeting.title"), QStringLiteral("video")),
        destination(QStringLiteral("support"),
                    //% "Support"
                    QT_TRID_NOOP("sidebar.destination.support"), QStringLiteral("questionmark.circle")),

        // Pages pushed above a destination.
        page(QStringLiteral("transcript"),
             //% "Transcript"
             QT_TRID_NOOP("detail.transcript.title"), QStringLiteral("text.append")),

        // Settings panes, hosted by the settings window.
        shows(page(QStringLiteral("settings.microphone"),
                   //% "Microphone"
                   QT_TRID_NOOP("settings.microphone.title"), QStringLiteral("mic")),
              QStringLiteral("Microphone/MicrophoneSettingsView"), makeMicrophoneSettings),

        // Auxiliary windows, opened by their id.
        window(QStringLiteral("live-captions"),
               //% "Live Captions"
               QT_TRID_NOOP("liveCaptions.window.title"), QStringLiteral("quote.bubble"), QSize(320, 120)),
        window(QStringLiteral("live-captions-prereq"),
               //% "Set Up Live Captions"
               QT_TRID_NOOP("liveCaptions.prereq.window.title"), QStringLiteral("quote.bubble"), QSize(480, 360)),
        window(QStringLiteral("live-dictation"),
               //% "Dictation"
               QT_TRID_NOOP("dictation.liveOverlay.window.title"), QStringLiteral("mic"), QSize(180, 56), true),
        window(QStringLiteral("quick-dictate"),
               //% "Quick Dictate"
               QT_TRID_NOOP("dictation.quickDictate.window.title"), QStringLiteral("mic"), QSize(480, 200)),
        window(QStringLiteral("dictation-prereq"),
               //% "Set Up Dictation"
               QT_TRID_NOOP("dictation.prereq.window.title"), QStringLiteral("mic"), QSize(480, 360)),
    };
}

} // namespace

const ScreenRoutes &ScreenTable::routes()
{
    static const ScreenRoutes table(rows());
    return table;
}

} // namespace Corvane
