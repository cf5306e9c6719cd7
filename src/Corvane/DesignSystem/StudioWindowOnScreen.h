#pragma once

// Whether a window can be seen now: shown, exposed and not minimised. A
// window that has never been shown yet (one being made, a test's window
// never put on the screen) counts as on screen, so that what runs in it
// keeps its state current for the moment it shows; once shown, hiding it
// (to the tray, say), minimising it or losing its exposure takes it off.
// The change is signalled as soon as the window learns of it: becoming
// exposed is signalled before the window handles that exposure, so that
// what is set in the handler is in the first frame it draws. One per
// window, made on first use and kept as the window's child. GUI thread.

#include <QObject>
#include <QPointer>

class QWindow;

namespace Corvane {

class StudioWindowOnScreen : public QObject
{
    Q_OBJECT

public:
    // The watch of `window`, made on first use.
    static StudioWindowOnScreen *of(QWindow *window);

    bool isOnScreen() const { return m_onScreen; }

Q_SIGNALS:
    void onScreenChanged(bool onScreen);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit StudioWindowOnScreen(QWindow *window);

    void reconsider();

    QPointer<QWindow> m_window;
    bool m_wasShown = false;
    bool m_onScreen = true;
};

} // namespace Corvane
