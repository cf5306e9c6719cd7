#pragma once

// The Home page's actions, in the order of its tiles: a raw value equal to
// the case name, a symbol, a title text id, the remote flag that gates it
// (none for most), and for the three meeting actions the meeting application
// they record (its Linux application id, the platform key and the title id
// of the capture).

#include <QString>

#include <optional>
#include <vector>

namespace Corvane {

enum class HomeAction {
    voiceMemo,
    openFiles,
    appAudio,
    batchExport,
    podcast,
    liveCaptions,
    manageModels,
    recordTeams,
    recordZoom,
    recordWebex
};

// Why a tile cannot start its capture now, in the order a tile shows them.
enum class HomeActionWarningReason { micPermissionRequired, modelNotInstalled };

struct HomeActionInfo
{
    HomeAction action;
    QString rawValue;
    QString symbolName;
    const char *titleId;
    QString flagName; // empty: never gated
    bool recordsMicrophone;
};

struct HomeMeetingApp
{
    QString bundleID;
    QString platform;
    const char *titleId;
};

namespace HomeActions {
// Every action in tile order.
const std::vector<HomeActionInfo> &all();
const HomeActionInfo &info(HomeAction action);
std::optional<HomeAction> fromRawValue(const QString &rawValue);
// The meeting application of a meeting action; none for the others.
std::optional<HomeMeetingApp> meetingApp(HomeAction action);
QString warningName(HomeActionWarningReason reason);
} // namespace HomeActions

} // namespace Corvane
