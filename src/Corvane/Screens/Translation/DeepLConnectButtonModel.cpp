#include "Corvane/Screens/Translation/DeepLConnectButtonModel.h"

#include "Platform/CorvaneError.h"

namespace Corvane {

using namespace std::chrono_literals;

DeepLConnectButtonModel::DeepLConnectButtonModel(Test test, QObject *parent)
    : Corvane::ViewModel(parent)
    , m_test(std::move(test))
{
    m_reset.setSingleShot(true);
    m_reset.setInterval(5s);
    connect(&m_reset, &QTimer::timeout, this, [this] { setStatus(Idle); });
}

DeepLConnectButtonModel::~DeepLConnectButtonModel() = default;

void DeepLConnectButtonModel::setStatus(Status status, const QString &message)
{
    const QString text = status == Failure ? message : QString();
    if (status == m_status && text == m_message)
        return;
    m_status = status;
    m_message = text;
    Q_EMIT statusChanged();
}

void DeepLConnectButtonModel::activate()
{
    if (m_status == Testing || !m_test)
        return;
    // A result still on screen goes with the new test; the new result keeps
    // its own full time.
    m_reset.stop();
    setStatus(Testing);
    run([this](CancellationToken token) -> QCoro::Task<void> {
        const Test test = m_test;
        Outcome outcome;
        try {
            outcome = co_await test();
        } catch (const CancelledError &) {
            throw;
        } catch (const std::exception &error) {
            // A test that breaks its promise still ends the wait.
            outcome = {false, errorDescription(error)};
        }
        token.throwIfCancelled();
        setStatus(outcome.succeeded ? Success : Failure, outcome.message);
        m_reset.start();
    });
}

} // namespace Corvane

#include "moc_DeepLConnectButtonModel.cpp"
