#pragma once

// The base of the window's toast view models: whether the toast is shown,
// and its automatic hide. present() shows it; scheduleHide() hides it after a
// delay (a new schedule replaces the pending one); hide() hides it at once
// and forgets a pending hide. isPresented is signalled only when it changes.
// How the card moves in and out (or, with reduce motion, only fades) is the
// card's business (DesignSystem's StudioToastCard). Main thread.

#include "Platform/ViewModel/ViewModel.h"

#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>

namespace Corvane {

class ToastViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("each toast's view model is made by the application")
    Q_PROPERTY(bool isPresented READ isPresented NOTIFY isPresentedChanged FINAL)

public:
    bool isPresented() const { return m_isPresented; }
    // Whether the automatic hide is pending.
    bool isDismissScheduled() const { return m_hideTimer.isActive(); }

Q_SIGNALS:
    void isPresentedChanged();

protected:
    explicit ToastViewModel(QObject *parent = nullptr);

    void present();
    void hide();
    void scheduleHide(std::chrono::milliseconds delay);
    void cancelHide();

private:
    void setPresented(bool presented);

    bool m_isPresented = false;
    QTimer m_hideTimer;
};

} // namespace Corvane
