#include "Corvane/App/WindowRegistry.h"

#include "Corvane/App/FirstFrameMark.h"

#include "Corvane/Screens/ScreenContext.h"
#include "Corvane/Shell/ScreenRoute.h"
#include "Corvane/Shell/WindowShape.h"
#include "Platform/Input/X11Compositor.h"
#include "Platform/Input/InputError.h"
#include "Platform/Input/X11WindowFocus.h"
#include "Platform/Logging/Logger.h"
#include "Platform/UserDefaults.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QGuiApplication>
#include <QMetaMethod>
#include <QScreen>
#include <QTimer>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>

#include <algorithm>
#include <exception>

namespace Corvane {

namespace {

// "x,y,w,h" of a frame, and back; none for a text that is not four integers.
QString frameText(const QRect &frame)
{
    return QStringLiteral("%1,%2,%3,%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}

// Gives `window` the keyboard. Qt's own request carries this program's last
// input time, which is older than the user's last action in the window that
// is active when the user opened ours from the tray or a global shortcut, so
// an X11 window manager keeps the focus where it was; the user did ask for
// this window, so the request is made on their behalf.
void takeKeyboard(QWindow &window)
{
    window.requestActivate();
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    try {
        X11WindowFocus::requestActivation(uint32_t(window.winId()));
    } catch (const InputError &error) {
        Logger::make(QStringLiteral("App")).error(u"Cannot activate a window: %1", pub(error.message()));
    }
}

void requestWindowState(QWindow &window, const char *state, bool on)
{
    try {
        X11WindowFocus::requestState(uint32_t(window.winId()), state, on);
    } catch (const InputError &error) {
        Logger::make(QStringLiteral("App")).error(u"Cannot change a window's state: %1", pub(error.message()));
    }
}

// Puts `window` on every desktop once the window manager has taken it in,
// asking again until the manager reports it there (a request made while the
// manager is still taking the window in can be lost). Managers differ: some
// know the sticky state, others (openbox) only the desktop number of every
// desktop, so both are asked for. Gives up after some five seconds.
void putOnEveryDesktop(QWindow &window, int triesLeft = 50)
{
    try {
        const uint32_t id = uint32_t(window.winId());
        if (X11WindowFocus::isOnEveryDesktop(id))
            return;
        if (X11WindowFocus::isManaged(id)) {
            requestWindowState(window, "_NET_WM_STATE_STICKY", true);
            X11WindowFocus::requestAllDesktops(id);
        }
    } catch (const InputError &error) {
        Logger::make(QStringLiteral("App")).error(u"Cannot put a window on every desktop: %1", pub(error.message()));
        return;
    }
    if (triesLeft == 0) {
        Logger::make(QStringLiteral("App")).error(u"The window manager did not put a window on every desktop");
        return;
    }
    QTimer::singleShot(100, &window, [target = QPointer<QWindow>(&window), triesLeft] {
        if (target)
            putOnEveryDesktop(*target, triesLeft - 1);
    });
}

// Whether see-through pixels show what lies below. Only X11 can lack a
// compositor; a display that cannot be asked is taken as one without.
bool compositorRuns()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    try {
        return X11Compositor::isRunning();
    } catch (const InputError &error) {
        Logger::make(QStringLiteral("App")).error(u"Cannot ask for a compositing manager: %1", pub(error.message()));
        return false;
    }
}

} // namespace

std::optional<QRect> WindowRegistry::parseFrame(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (values[2] <= 0 || values[3] <= 0)
        return std::nullopt;
    return QRect(values[0], values[1], values[2], values[3]);
}

QRect WindowRegistry::placement(const std::optional<QRect> &remembered, QSize size, QSize minimum,
                                const QList<QRect> &areas)
{
    if (areas.isEmpty())
        return remembered.value_or(QRect(QPoint(0, 0), size));
    if (!remembered) {
        QRect centred(QPoint(0, 0), size);
        centred.moveCenter(areas.front().center());
        // Larger than the screen: its top-left corner stays on it.
        centred.moveTopLeft(
            QPoint(std::max(centred.left(), areas.front().left()), std::max(centred.top(), areas.front().top())));
        return centred;
    }
    const QRect *best = &areas.front();
    qint64 bestOverlap = -1;
    for (const QRect &area : areas) {
        const QRect overlap = area.intersected(*remembered);
        const qint64 covered = overlap.isEmpty() ? 0 : qint64(overlap.width()) * overlap.height();
        if (covered > bestOverlap) {
            bestOverlap = covered;
            best = &area;
        }
    }
    QRect frame(remembered->topLeft(),
                QSize(std::clamp(remembered->width(), minimum.width(), std::max(minimum.width(), best->width())),
                      std::clamp(remembered->height(), minimum.height(), std::max(minimum.height(), best->height()))));
    frame.moveLeft(std::clamp(frame.left(), best->left(), std::max(best->left(), best->right() - frame.width() + 1)));
    frame.moveTop(std::clamp(frame.top(), best->top(), std::max(best->top(), best->bottom() - frame.height() + 1)));
    return frame;
}

WindowRegistry::WindowRegistry(QQmlEngine &engine, const ScreenRoutes &routes, const ScreenContext *context,
                               QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_routes(routes)
    , m_context(context)
{
}

WindowRegistry::~WindowRegistry()
{
    // The windows go before their view models.
    for (auto &open : m_windows) {
        if (open.window)
            delete open.window.data();
    }
}

QQuickWindow *WindowRegistry::open(const QString &id)
{
    if (QQuickWindow *existing = window(id)) {
        existing->show();
        existing->raise();
        const ScreenRoute *row = m_routes.find(id);
        if (row && row->takesKeyboard)
            takeKeyboard(*existing);
        else
            existing->requestActivate();
        return existing;
    }
    const ScreenRoute *row = m_routes.find(id);
    if (!row || row->kind != ScreenRoute::Kind::window) {
        Logger::make(QStringLiteral("App")).error(u"No window is known by the id %1", pub(id));
        return nullptr;
    }
    std::shared_ptr<ViewModel> viewModel;
    if (row->hasScreen() && row->makeViewModel && m_context) {
        try {
            viewModel = row->makeViewModel(*m_context, {id, std::nullopt});
        } catch (const std::exception &error) {
            Logger::make(QStringLiteral("App"))
                .error(u"The %1 window could not start: %2", pub(id), pub(QString::fromUtf8(error.what())));
        }
    }
    ScreenRoute::Sizes sizes{row->minimumSize, row->idealSize.isEmpty() ? row->minimumSize : row->idealSize};
    if (row->sizesFromSettings && m_context)
        sizes = row->sizesFromSettings(m_context->defaults);
    QVariantMap placement;
    if (row->clickThrough) {
        // Not managed by the window manager: a window manager puts even a
        // frameless window in a frame of its own, and that frame takes the
        // clicks the window itself lets through.
        placement.insert(QStringLiteral("flags"),
                         QVariant::fromValue(Qt::WindowFlags(
                             Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                             | Qt::WindowTransparentForInput | Qt::X11BypassWindowManagerHint)));
        placement.insert(QStringLiteral("transparent"), true);
    } else if (row->floating) {
        // A panel: no title bar, above other windows (on X11 Qt asks the
        // window manager for the "above" state).
        placement.insert(
            QStringLiteral("flags"),
            QVariant::fromValue(Qt::WindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)));
        // A panel with a shape of its own draws it over what is behind. With
        // no compositing manager the window is cut to that shape instead,
        // and see-through pixels would show black: the plate stays on the
        // window's own background.
        if (!row->shapeItems.isEmpty() && compositorRuns())
            placement.insert(QStringLiteral("transparent"), true);
    }
    {
        // Wholly on a screen: a remembered frame partly off every screen is
        // moved onto the one it overlaps most.
        QList<QRect> areas;
        for (QScreen *screen : QGuiApplication::screens())
            areas.append(screen->availableGeometry());
        if (QScreen *primary = QGuiApplication::primaryScreen())
            areas.prepend(primary->availableGeometry());
        const QSize ideal = sizes.ideal.expandedTo(sizes.minimum);
        const QSize minimum = sizes.minimum;
        std::optional<QRect> frame = rememberedFrame(*row);
        // A window with a place of its own opens there the first time.
        if (!frame && row->placeFromSettings && m_context && !areas.isEmpty())
            frame = QRect(row->placeFromSettings(m_context->defaults, areas.front(), ideal), ideal);
        else if (!frame && row->place && !areas.isEmpty())
            frame = QRect(row->place(areas.front(), ideal), ideal);
        const QRect placed = WindowRegistry::placement(frame, ideal, minimum, areas);
        placement.insert(QStringLiteral("x"), placed.x());
        placement.insert(QStringLiteral("y"), placed.y());
        placement.insert(QStringLiteral("idealWidth"), placed.width());
        placement.insert(QStringLiteral("idealHeight"), placed.height());
    }
    QQmlComponent &component = windowComponent();
    QVariantMap properties({
        {QStringLiteral("windowId"), id},
        {QStringLiteral("windowTitle"), row->title()},
        {QStringLiteral("placeholderWidth"), sizes.minimum.width()},
        {QStringLiteral("placeholderHeight"), sizes.minimum.height()},
        {QStringLiteral("fixedSize"), row->fixedSize},
        {QStringLiteral("idealWidth"), sizes.ideal.width()},
        {QStringLiteral("idealHeight"), sizes.ideal.height()},
        {QStringLiteral("componentUrl"), viewModel ? row->componentUrl() : QString()},
        {QStringLiteral("screenViewModel"), QVariant::fromValue<QObject *>(viewModel.get())},
    });
    properties.insert(placement);
    QObject *made = component.createWithInitialProperties(properties);
    auto *window = qobject_cast<QQuickWindow *>(made);
    if (!window) {
        delete made;
        Logger::make(QStringLiteral("App"))
            .error(u"Cannot make the window %1: %2", pub(id), pub(component.errorString()));
        return nullptr;
    }
    m_windows.insert(id, {window, std::move(viewModel)});
    const int quit = window->metaObject()->indexOfSignal("quitRequested()");
    if (quit >= 0)
        connect(window, window->metaObject()->method(quit), this,
                QMetaMethod::fromSignal(&WindowRegistry::quitRequested));
    arrange(*row, *window);
    return window;
}

QQmlComponent &WindowRegistry::windowComponent()
{
    if (!m_windowComponent) {
        m_windowComponent = std::make_unique<QQmlComponent>(&m_engine);
        m_windowComponent->setData("import Corvane.App.Windows\nAuxiliaryWindow {}\n", QUrl());
    }
    return *m_windowComponent;
}

void WindowRegistry::prepare(const QString &id)
{
    const ScreenRoute *row = m_routes.find(id);
    if (!row || row->kind != ScreenRoute::Kind::window || !row->hasScreen() || m_prepared.contains(id)
        || window(id))
        return;
    windowComponent();
    m_prepared.insert(id, std::make_shared<QQmlComponent>(&m_engine, QUrl(row->componentUrl()),
                                                          QQmlComponent::Asynchronous));
}

void WindowRegistry::dismiss(const QString &id)
{
    Open open = m_windows.take(id);
    if (!open.window)
        return;
    // The view model goes with the window, after the window's items.
    QObject::connect(open.window, &QObject::destroyed, [keep = std::move(open.viewModel)] {});
    open.window->close();
    open.window->deleteLater();
}

std::optional<QRect> WindowRegistry::rememberedFrame(const ScreenRoute &row) const
{
    if (!row.frameKey || !m_context)
        return std::nullopt;
    const auto frame = parseFrame(m_context->defaults.value(*row.frameKey));
    if (!frame)
        return std::nullopt;
    // Only while some screen still shows it.
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().intersects(*frame))
            return frame;
    }
    return std::nullopt;
}

void WindowRegistry::arrange(const ScreenRoute &row, QQuickWindow &made)
{
    const QString id = row.route;
    // Said once, when the window first shows its content: until then the
    // screen shows what was beneath it (software rendering can take seconds
    // on a busy machine), so a test shoots the window after this line.
    // The render thread's frames reach this thread queued: those swapped
    // before the disconnect still arrive.
    auto drawn = std::make_shared<QMetaObject::Connection>();
    *drawn = connect(&made, &QQuickWindow::frameSwapped, this, [drawn, id] {
        if (!*drawn)
            return;
        QObject::disconnect(*drawn);
        *drawn = {};
        Logger::make(QStringLiteral("App")).info(u"The %1 window drew its first frame", pub(id));
    });
    // Items a driver waits to see before it clicks them, as in the main window.
    for (const QString &name : FirstFrameMark::requestedNames())
        new FirstFrameMark(made, name, &made);
    if (row.frameKey && m_context) {
        UserDefaults &defaults = m_context->defaults;
        const SettingKey<QString> *key = row.frameKey;
        auto remember = [&defaults, key, target = QPointer<QQuickWindow>(&made)] {
            if (target && target->isVisible())
                defaults.setValue(*key, frameText(target->geometry()));
        };
        connect(&made, &QWindow::xChanged, this, remember);
        connect(&made, &QWindow::yChanged, this, remember);
        connect(&made, &QWindow::widthChanged, this, remember);
        connect(&made, &QWindow::heightChanged, this, remember);
    }
    if (!row.shapeItems.isEmpty() && !compositorRuns()) {
        if (WindowShape::clipToItems(made, row.shapeItems))
            Logger::make(QStringLiteral("App"))
                .debug(u"No compositing manager: the %1 window is clipped to its shape", pub(id));
        else
            Logger::make(QStringLiteral("App")).error(u"The %1 window has none of the items of its shape", pub(id));
    }
    if (row.floating && QGuiApplication::platformName() == QLatin1String("xcb")) {
        // Once the window manager shows it, the panel is on every desktop,
        // and above other windows as its setting says (and says later).
        UserDefaults *defaults = m_context && row.aboveKey ? &m_context->defaults : nullptr;
        const SettingKey<bool> *aboveKey = row.aboveKey;
        auto applyAbove = [defaults, aboveKey, id, target = QPointer<QQuickWindow>(&made)] {
            if (!target || !defaults)
                return;
            const bool above = defaults->value(*aboveKey);
            if (target->flags().testFlag(Qt::WindowStaysOnTopHint) == above)
                return;
            Logger::make(QStringLiteral("App")).debug(u"The %1 window floats above others: %2", pub(id), pub(above));
            // Through Qt's own flag, which asks the window manager for the
            // "above" state and keeps Qt's record of it in step.
            target->setFlag(Qt::WindowStaysOnTopHint, above);
        };
        auto first = std::make_shared<QMetaObject::Connection>();
        *first = connect(
            &made, &QQuickWindow::frameSwapped, this,
            [first, applyAbove, target = QPointer<QQuickWindow>(&made)] {
                // Frames swapped before the disconnect still arrive, queued.
                if (!*first)
                    return;
                QObject::disconnect(*first);
                *first = {};
                if (!target)
                    return;
                putOnEveryDesktop(*target);
                applyAbove();
            },
            Qt::QueuedConnection);
        if (defaults)
            defaults->onChange(*aboveKey, &made, [applyAbove](bool) { applyAbove(); });
    }
    if (row.takesKeyboard) {
        // Once the window manager shows the window (its first frame).
        auto first = std::make_shared<QMetaObject::Connection>();
        *first = connect(
            &made, &QQuickWindow::frameSwapped, this,
            [first, target = QPointer<QQuickWindow>(&made)] {
                QObject::disconnect(*first);
                if (target)
                    takeKeyboard(*target);
            },
            Qt::QueuedConnection);
    }
    if (row.endsOnClose) {
        // Closing (which hides the window) ends the window and its view
        // model, once the close is done.
        connect(&made, &QWindow::visibleChanged, this, [this, id, target = QPointer<QQuickWindow>(&made)](bool shown) {
            if (shown)
                return;
            QTimer::singleShot(0, this, [this, id, target] {
                if (target && window(id) == target)
                    dismiss(id);
            });
        });
    }
}

QQuickWindow *WindowRegistry::window(const QString &id) const
{
    const auto it = m_windows.constFind(id);
    return it == m_windows.constEnd() ? nullptr : it->window.data();
}

QStringList WindowRegistry::openIds() const
{
    QStringList ids;
    for (auto it = m_windows.constBegin(); it != m_windows.constEnd(); ++it) {
        if (it->window)
            ids.append(it.key());
    }
    ids.sort();
    return ids;
}

} // namespace Corvane

#include "moc_WindowRegistry.cpp"
