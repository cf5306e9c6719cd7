#include "Corvane/Shell/HeldPointerInput.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQuickWindow>

#include <utility>

namespace Corvane {

namespace {

// A view finished at once may still have nested parts (a list's rows) made
// over the next frames, and a layout that grows moves what follows it in the
// frame after: the input waits until the window stops drawing new frames for
// this long (it draws only when something changed), and for that many frames
// at most (an animation draws every frame).
constexpr int kQuietMilliseconds = 50;
constexpr int kMostFramesWaited = 10;
// Held input is given back after this even when the window draws no frame
// (hidden, or no longer exposed): it is never swallowed.
constexpr int kMostMillisecondsHeld = 1000;

bool isMouseInput(QEvent::Type type)
{
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
        || type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
}

} // namespace

HeldPointerInput *HeldPointerInput::forWindow(QQuickWindow *window)
{
    if (!window)
        return nullptr;
    if (auto *held = window->findChild<HeldPointerInput *>(QString(), Qt::FindDirectChildrenOnly))
        return held;
    return new HeldPointerInput(window);
}

HeldPointerInput::HeldPointerInput(QQuickWindow *window)
    : QObject(window)
    , m_window(window)
{
    m_giveBackAnyway.setSingleShot(true);
    m_giveBackAnyway.setInterval(kMostMillisecondsHeld);
    connect(&m_giveBackAnyway, &QTimer::timeout, this, &HeldPointerInput::giveBack);
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(kQuietMilliseconds);
    connect(&m_quiet, &QTimer::timeout, this, [this] {
        // A frame under way when the quiet ended is waited for.
        if (isHolding() && !m_polished)
            giveBack();
    });
    // Polishing (layouts, a list's rows) comes before synchronizing in every
    // render loop; with the threaded one this is the render thread while the
    // GUI thread waits for it.
    connect(
        window, &QQuickWindow::beforeSynchronizing, this, [this] { m_polished = true; }, Qt::DirectConnection);
    // On the render thread with the threaded loop: handled on this one.
    connect(window, &QQuickWindow::frameSwapped, this, &HeldPointerInput::frameDrawn, Qt::QueuedConnection);
}

std::optional<HeldPointerInput::MouseInput> HeldPointerInput::mouseInput(const QEvent &event)
{
    if (!isMouseInput(event.type()))
        return std::nullopt;
    const auto &mouse = static_cast<const QMouseEvent &>(event);
    return MouseInput{mouse.type(),
                      mouse.position(),
                      mouse.globalPosition(),
                      mouse.button(),
                      mouse.buttons(),
                      mouse.modifiers(),
                      mouse.pointingDevice(),
                      mouse.timestamp()};
}

bool HeldPointerInput::hold(const QEvent &event)
{
    if (m_givingBack || !m_window)
        return false;
    const bool starts = event.type() == QEvent::MouseButtonPress || event.type() == QEvent::MouseButtonDblClick;
    if (!isHolding() && !starts)
        return false;
    const std::optional<MouseInput> input = mouseInput(event);
    if (!input)
        return false;
    if (!isHolding()) {
        m_polished = false;
        m_framesWaited = 0;
        m_window->installEventFilter(this);
        m_giveBackAnyway.start();
        m_window->update();
    }
    m_held.append(*input);
    return true;
}

bool HeldPointerInput::eventFilter(QObject *watched, QEvent *event)
{
    // What comes after a held press waits with it.
    if (watched == m_window && isHolding())
        return hold(*event);
    return false;
}

void HeldPointerInput::frameDrawn()
{
    if (!isHolding() || !m_polished.exchange(false))
        return;
    if (++m_framesWaited >= kMostFramesWaited) {
        giveBack();
        return;
    }
    // The engine's controller: the program gives its engine one of its own.
    QQmlEngine *engine = qmlEngine(m_window.data());
    QQmlIncubationController *incubation =
        engine && engine->incubationController() ? engine->incubationController() : m_window->incubationController();
    if (incubation && incubation->incubatingObjectCount() > 0) {
        m_window->update();
        return;
    }
    m_quiet.start();
}

void HeldPointerInput::giveBack()
{
    m_giveBackAnyway.stop();
    m_quiet.stop();
    if (m_window)
        m_window->removeEventFilter(this);
    const QList<MouseInput> held = std::exchange(m_held, {});
    m_givingBack = true;
    for (const MouseInput &input : held) {
        if (!m_window)
            break;
        // Window coordinates are the scene's in a Qt Quick window.
        QMouseEvent event(input.type, input.position, input.position, input.globalPosition, input.button,
                          input.buttons, input.modifiers,
                          input.device ? input.device.get() : QPointingDevice::primaryPointingDevice());
        event.setTimestamp(input.timestamp);
        QCoreApplication::sendEvent(m_window, &event);
    }
    m_givingBack = false;
}

} // namespace Corvane

#include "moc_HeldPointerInput.cpp"
