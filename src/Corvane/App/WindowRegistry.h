#pragma once

// The application's auxiliary windows, one at most per id, described by the
// window rows of the screen table: open() makes the window the first time
// (with a new view model from the row's maker, owned with the window) and
// raises it afterwards; dismiss() closes and forgets it, and its view model
// goes with it. A window whose screen is not built yet shows a progress
// indicator at the minimum size its row calls for ("live-dictation" keeps
// exactly that size). A row may ask for a floating panel (frameless, above
// other windows), a frame remembered under a setting (restored only while a
// screen shows it, and moved wholly onto that screen), and an end on close
// (the window and its view model go), a click-through panel (transparent,
// never taking the mouse or the keyboard), or the keyboard on opening (asked
// of the window manager on the user's behalf). A window without a remembered
// frame opens where its row places it, else centred on the primary screen.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QList>
#include <QRect>
#include <QSize>

#include <memory>
#include <optional>

class QQmlComponent;
class QQmlEngine;
class QQuickWindow;

namespace Corvane {

class ScreenRoutes;
class ViewModel;
struct ScreenRoute;
struct ScreenContext;

class WindowRegistry : public QObject
{
    Q_OBJECT

public:
    // `engine` and `routes` must outlive the registry; `context` may be null
    // (no view model is made) and must otherwise outlive it too.
    WindowRegistry(QQmlEngine &engine, const ScreenRoutes &routes, const ScreenContext *context,
                   QObject *parent = nullptr);
    ~WindowRegistry() override;

    // The window of `id`, made or raised; null for an id that names no
    // window row or a window that cannot be made (logged).
    QQuickWindow *open(const QString &id);
    // Compiles the QML of `id`'s window and of its screen off the GUI thread
    // (the engine's loader thread) and keeps them, so that its first open()
    // only makes the objects. Nothing is made or shown; an unknown id or a
    // screen not built does nothing.
    void prepare(const QString &id);
    void dismiss(const QString &id);
    QQuickWindow *window(const QString &id) const;
    QStringList openIds() const;

    // "x,y,w,h" with a positive size; none otherwise.
    static std::optional<QRect> parseFrame(const QString &text);
    // Where a window of at least `minimum` opens: its remembered frame, moved
    // (and shrunk, never below `minimum`) wholly into the screen area it
    // overlaps most, or `size` centred in the first area (the primary
    // screen's). No area: the remembered frame, or `size` at the origin.
    static QRect placement(const std::optional<QRect> &remembered, QSize size, QSize minimum,
                           const QList<QRect> &areas);

Q_SIGNALS:
    // Ctrl+Q in one of the windows: the program is to quit as its Quit does.
    void quitRequested();

private:
    void arrange(const ScreenRoute &row, QQuickWindow &window);
    std::optional<QRect> rememberedFrame(const ScreenRoute &row) const;

    struct Open
    {
        QPointer<QQuickWindow> window;
        std::shared_ptr<ViewModel> viewModel;
    };

    // The window every row is shown in, compiled once.
    QQmlComponent &windowComponent();

    QQmlEngine &m_engine;
    std::unique_ptr<QQmlComponent> m_windowComponent;
    // Screens compiled ahead by prepare(), kept so the engine keeps them.
    QHash<QString, std::shared_ptr<QQmlComponent>> m_prepared;
    const ScreenRoutes &m_routes;
    const ScreenContext *m_context;
    QHash<QString, Open> m_windows;
};

} // namespace Corvane
