#pragma once

#include "Platform/Logging/Logger.h"

#include <QCoroTask>

#include <functional>
#include <memory>

namespace Corvane {

class AudioRecorder;

// Runs one throwaway system-audio capture during onboarding: where the
// system asks for consent to capture audio, the prompt then appears there
// rather than at the first real recording. On this desktop there is no such
// prompt; the throwaway capture still checks that system audio can be
// captured, and leaves no file behind.
class SystemAudioConsentPrimer
{
public:
    virtual ~SystemAudioConsentPrimer() = default;
    // Never fails toward the caller.
    virtual QCoro::Task<void> prime() = 0;
};

class RealSystemAudioConsentPrimer : public SystemAudioConsentPrimer
{
public:
    using RecorderFactory = std::function<std::unique_ptr<AudioRecorder>()>;

    // Each prime() makes a new system-audio recorder with `makeRecorder`.
    explicit RealSystemAudioConsentPrimer(RecorderFactory makeRecorder);
    QCoro::Task<void> prime() override;

private:
    RecorderFactory m_makeRecorder;
    Logger m_log;
};

class FakeSystemAudioConsentPrimer : public SystemAudioConsentPrimer
{
public:
    QCoro::Task<void> prime() override
    {
        ++m_primeCallCount;
        co_return;
    }
    int primeCallCount() const { return m_primeCallCount; }

private:
    int m_primeCallCount = 0;
};

} // namespace Corvane
