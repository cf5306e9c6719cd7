#include "Platform/ViewModel/ViewModel.h"

#include "Platform/ComponentError.h"
#include "Platform/Logging/Logger.h"

#include <QPointer>

#include <optional>

namespace Corvane {

ViewModel::ViewModel(QObject *parent)
    : QObject(parent)
{
}

ViewModel::~ViewModel()
{
    m_lifetime.cancel();
}

void ViewModel::clearError()
{
    setErrorMessage({});
}

void ViewModel::setErrorMessage(const QString &message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    Q_EMIT errorMessageChanged();
}

void ViewModel::showError(const char *textId)
{
    setErrorMessage(qtTrId(textId));
}

void ViewModel::run(Work work)
{
    start(std::move(work), Kind::busy);
}

void ViewModel::follow(Work work)
{
    start(std::move(work), Kind::background);
}

void ViewModel::start(Work work, Kind kind)
{
    if (kind == Kind::busy) {
        setErrorMessage({});
        adjustBusy(+1);
    }
    // Detached on purpose: the task ends by itself; the view model keeps only
    // the cancellation of it.
    execute(QPointer(this), std::move(work), m_lifetime.token(), kind);
}

QCoro::Task<void> ViewModel::execute(QPointer<ViewModel> self, Work work, CancellationToken token, Kind kind)
{
    // `work` lives in this frame for as long as the task it made runs, so a
    // lambda coroutine's captures stay valid.
    std::optional<QString> failure;
    try {
        auto task = work(token);
        co_await std::move(task);
    } catch (const CancelledError &) {
    } catch (const CorvaneError &error) {
        failure = error.message();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
        Logger::make(QStringLiteral("ViewModel")).error(u"Unexpected error in view-model work: %1", pub(*failure));
    }
    if (!self || token.isCancelled())
        co_return; // gone: nobody shows the outcome
    if (kind == Kind::busy)
        self->adjustBusy(-1);
    if (failure)
        self->setErrorMessage(*failure);
}

ViewModel::Latest::~Latest()
{
    m_link.reset();
    if (m_current)
        m_current->cancel();
}

CancellationToken ViewModel::Latest::next(const CancellationToken &lifetime)
{
    if (m_current)
        m_current->cancel();
    m_link.reset();
    auto source = std::make_shared<CancellationSource>();
    m_current = source;
    // Cancelled with the view model too; the weak link never keeps an old
    // request's source alive.
    m_link = lifetime.onCancelled([weak = std::weak_ptr<CancellationSource>(source)] {
        if (const auto alive = weak.lock())
            alive->cancel();
    });
    return source->token();
}

void ViewModel::adjustBusy(int delta)
{
    const bool wasBusy = isBusy();
    m_busyCount += delta;
    if (isBusy() != wasBusy)
        Q_EMIT busyChanged();
}

} // namespace Corvane

#include "moc_ViewModel.cpp"
