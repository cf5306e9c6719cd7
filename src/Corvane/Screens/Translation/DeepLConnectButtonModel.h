#pragma once

// The state behind the DeepL connect button: it runs the test its owner
// hands it, shows "testing" meanwhile (the button is disabled then, so two
// tests never overlap), then the outcome, and goes back to rest a while after
// the outcome (5 s). A new activation while an outcome shows cancels that
// return, and the new test's own outcome starts its own.
//
// The test never throws: every outcome, errors included, comes back as an
// Outcome. GUI thread.

#include "Platform/ViewModel/ViewModel.h"

#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>

namespace Corvane {

class DeepLConnectButtonModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the translation settings pane")
    Q_PROPERTY(Status status READ status NOTIFY statusChanged FINAL)
    // The failure's message, shown as it is; empty for every other status.
    Q_PROPERTY(QString message READ message NOTIFY statusChanged FINAL)

public:
    enum Status { Idle, Testing, Success, Failure };
    Q_ENUM(Status)

    struct Outcome
    {
        bool succeeded = false;
        QString message;
    };
    using Test = std::function<QCoro::Task<Outcome>()>;

    explicit DeepLConnectButtonModel(Test test, QObject *parent = nullptr);
    ~DeepLConnectButtonModel() override;

    Status status() const { return m_status; }
    QString message() const { return m_message; }

    // How long an outcome stays before the button rests again.
    void setOutcomeHold(std::chrono::milliseconds hold) { m_reset.setInterval(hold); }
    // An outcome is showing and will give way to rest.
    bool resetPending() const { return m_reset.isActive(); }

    // Runs the test; ignored while one runs.
    Q_INVOKABLE void activate();

Q_SIGNALS:
    void statusChanged();

private:
    void setStatus(Status status, const QString &message = {});

    Test m_test;
    Status m_status = Idle;
    QString m_message;
    QTimer m_reset;
};

} // namespace Corvane
