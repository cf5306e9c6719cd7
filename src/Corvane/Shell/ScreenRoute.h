#pragma once

// One row of the application's screen table: everything the shell needs to
// know about a screen, a pushed page or an auxiliary window — its route (a
// sidebar destination's case name, a page's or a window's id), its title and
// symbol, its keyboard shortcut, the feature flag that gates it, the QML
// component that draws it and how its view model is made. The rows live in
// one table in the composition root (Corvane/App/ScreenTable.cpp); the
// sidebar, the detail column, the Go shortcuts, the auxiliary windows and
// links all read it.

#include "Corvane/AppState/ScreenRequest.h"
#include "Platform/SettingKey.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace Corvane {

class UserDefaults;
class ViewModel;
struct ScreenContext;

struct ScreenRoute
{
    enum class Kind {
        destination, // chosen in the sidebar; the detail column's root
        page,        // pushed above a destination (a transcript opened from a list)
        window,      // an auxiliary window opened by its id
    };
    // Makes the view model of one showing of the screen; the caller owns it.
    using Maker = std::function<std::unique_ptr<ViewModel>(const ScreenContext &, const ScreenRequest &)>;

    QString route;
    Kind kind = Kind::destination;
    // The title's text id, declared beside the row with its English text.
    const char *titleId = nullptr;
    QString symbol;
    // A portable key sequence ("Ctrl+5"); empty for none.
    QString shortcut;
    // The flag that must be on for the route to be chosen; null for none.
    const SettingKey<bool> *gate = nullptr;
    // The view: a file of Corvane.Screens without its suffix
    // ("Search/SearchView"); empty while the screen is not built.
    QString component;
    Maker makeViewModel;
    // Windows only: the smallest size, and whether the window keeps exactly it.
    QSize minimumSize;
    bool fixedSize = false;
    // Windows only: the size a new window opens at; empty for the minimum.
    QSize idealSize;
    // Windows only: a frameless panel kept above other windows (and on every
    // desktop where the window manager allows it).
    bool floating = false;
    // Floating windows only: the setting that keeps the panel above other
    // windows, followed while the window is open; null keeps it above.
    const SettingKey<bool> *aboveKey = nullptr;
    // Windows only: closing the window ends it and its view model (the next
    // open starts afresh) instead of hiding it.
    bool endsOnClose = false;
    // Windows only: the setting under which the window's frame is kept
    // between showings ("x,y,w,h"); null for none.
    const SettingKey<QString> *frameKey = nullptr;
    // Windows only: where a window without a remembered frame opens, from
    // the available area of the primary screen and the window's size; null
    // leaves it to the window manager.
    QPoint (*place)(const QRect &available, const QSize &size) = nullptr;
    // Windows only: the window takes the keyboard when it opens, also when
    // it was asked for without an input event of this program (a tray menu
    // entry, a global shortcut), which window managers' focus-stealing
    // prevention would otherwise leave inactive behind the active window.
    bool takesKeyboard = false;
    // Windows only: a transparent panel that never takes the mouse or the
    // keyboard (clicks reach the windows under it), kept above other windows.
    bool clickThrough = false;
    // Windows only: like `place`, from the settings as they are when the
    // window opens (taking precedence over `place`).
    QPoint (*placeFromSettings)(const UserDefaults &defaults, const QRect &available, const QSize &size) = nullptr;
    // Windows only: the smallest size and the size a new window opens at,
    // from the settings as they are when the window opens (taking precedence
    // over `minimumSize` and `idealSize`); null for none.
    struct Sizes
    {
        QSize minimum;
        QSize ideal;
    };
    Sizes (*sizesFromSettings)(const UserDefaults &defaults) = nullptr;
    // Windows only: the items (by objectName) a transparent panel consists
    // of. Where no compositing manager runs, the window is clipped to their
    // rounded outlines, since its see-through parts would show black there.
    QStringList shapeItems;

    QString title() const;
    bool hasScreen() const { return !component.isEmpty(); }
    // Where the component's file is, for a QML Loader.
    QString componentUrl() const;
};

// The table: its rows in order, found by route.
class ScreenRoutes
{
public:
    explicit ScreenRoutes(std::vector<ScreenRoute> rows);

    const std::vector<ScreenRoute> &rows() const { return m_rows; }
    // The row of `route`; null for an unknown route.
    const ScreenRoute *find(const QString &route) const;

private:
    std::vector<ScreenRoute> m_rows;
};

} // namespace Corvane
