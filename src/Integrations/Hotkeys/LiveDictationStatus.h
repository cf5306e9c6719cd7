#pragma once

// The one observable record of where hotkey dictation stands: the current
// state of the flow and the last reason dictation cannot run as configured.
// Writing a value equal to the stored one notifies nobody; a different value
// notifies once. Main thread only.

#include "Integrations/Hotkeys/DictationState.h"

#include <QObject>

#include <optional>

namespace Corvane {

class LiveDictationStatus : public QObject
{
    Q_OBJECT

public:
    explicit LiveDictationStatus(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    const DictationState &currentState() const { return m_currentState; }
    void setCurrentState(const DictationState &state)
    {
        if (state == m_currentState)
            return;
        m_currentState = state;
        Q_EMIT currentStateChanged();
    }

    const std::optional<DictationError> &lastSetupError() const { return m_lastSetupError; }
    void setLastSetupError(const std::optional<DictationError> &error)
    {
        if (error == m_lastSetupError)
            return;
        m_lastSetupError = error;
        Q_EMIT lastSetupErrorChanged();
    }

    // Idle and no setup error, each notifying only when it changed.
    void reset()
    {
        setCurrentState(DictationState::idle());
        setLastSetupError(std::nullopt);
    }

Q_SIGNALS:
    void currentStateChanged();
    void lastSetupErrorChanged();

private:
    DictationState m_currentState;
    std::optional<DictationError> m_lastSetupError;
};

} // namespace Corvane
