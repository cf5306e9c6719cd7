#pragma once

// What the main window shows while the application starts: a progress
// indicator while the container is built, a blocking error with a retry when
// the library cannot be opened (nothing else of the application is usable
// then, and the store file is left as it was), and the window's content once
// the container is there. Retry starts the boot again; the boot object is
// shared, so every window shows the same state.

#include "Platform/ViewModel/ViewModel.h"

#include <QtQml/qqmlregistration.h>

namespace Corvane {

class AppBoot;

class StartupViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged FINAL)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY phaseChanged FINAL)

public:
    enum class Phase { Starting, Ready, Failed };
    Q_ENUM(Phase)

    // `boot` must outlive the view model.
    explicit StartupViewModel(AppBoot &boot, QObject *parent = nullptr);

    Phase phase() const { return m_phase; }
    QString failureMessage() const { return m_failureMessage; }

    Q_INVOKABLE void retry();

Q_SIGNALS:
    void phaseChanged();

private:
    void update();

    AppBoot &m_boot;
    Phase m_phase = Phase::Starting;
    QString m_failureMessage;
};

} // namespace Corvane
