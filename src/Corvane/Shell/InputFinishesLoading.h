#pragma once

// For a view made over several frames (an asynchronous Loader): while
// `loading`, it sees the window's input before the window delivers it, and
// for a key press (not a lone modifier), committed text, a button press or a
// touch it emits inputArrived() first. A handler that finishes the loading
// there (Loader.asynchronous = false completes it at once) lets a key go on
// to what the loading made, such as the field that takes the keyboard when it
// is loaded, instead of to an item that is about to go. A press, and what the
// pointer does after it, reaches the window again once the finished view has
// been laid out and drawn (HeldPointerInput), so it lands on the item that is
// under the pointer then: typing or clicking while a screen opens is never
// lost. Releases, moves and hovering leave the loading alone. GUI thread.
//
//   Loader {
//       id: page
//       asynchronous: true
//       InputFinishesLoading {
//           loading: page.status === Loader.Loading
//           onInputArrived: page.asynchronous = false
//       }
//   }

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

namespace Corvane {

class InputFinishesLoading : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading WRITE setLoading NOTIFY loadingChanged FINAL)

public:
    explicit InputFinishesLoading(QQuickItem *parent = nullptr);
    ~InputFinishesLoading() override;

    bool loading() const { return m_loading; }
    void setLoading(bool loading);

    // Whether `event` is input that needs what is loading.
    static bool needsTheLoadedView(const QEvent &event);

Q_SIGNALS:
    void loadingChanged();
    void inputArrived();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QQuickWindow *window);

    bool m_loading = false;
    QPointer<QQuickWindow> m_watched;
};

} // namespace Corvane
