#pragma once

#include "Platform/AsyncChannel.h"
#include "Platform/Cancellation.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace Corvane {

namespace ViewModelDetail {
template<typename Task>
struct TaskValue;
template<typename T>
struct TaskValue<QCoro::Task<T>>
{
    using type = T;
};
template<typename T>
struct Outcome
{
    T value;
};
template<>
struct Outcome<void>
{
};
} // namespace ViewModelDetail

// The base of every view model: a QObject the app creates and hands to its
// view as a `required property`. Work started from QML goes through run(),
// in one of two shapes:
//
//   // The usual case: the task touches only its services; the continuation
//   // runs on the GUI thread, and only while the view model still exists.
//   void CommandsViewModel::reload()    // Q_INVOKABLE
//   {
//       run([&store = m_store] { return store.list(); },
//           [this](std::vector<Command> commands) { setCommands(std::move(commands)); });
//   }
//
//   // Several steps that touch the view model in between: await each
//   // through settle(), which throws CancelledError instead of coming back
//   // (with the result or the failure) once the view model is gone.
//   void RecorderViewModel::start()
//   {
//       run([this](CancellationToken token) -> QCoro::Task<void> {
//           co_await settle(token, m_recorder.start(AudioCaptureSource::microphone));
//           setRecording(true);
//       });
//   }
//
// - busy is true while any run() work is under way (changes are signalled
//   only when the value really changes);
// - errorMessage is user text: the message of the last run() that failed
//   with one of our errors (CorvaneError) or any other exception, or a text
//   set with showError() from an id declared with its English text
//   (`//% "…"` above `QT_TRID_NOOP("…")`, so the text tables collect it).
//   A new run() clears it. Cancellation (CancelledError) is no error. No
//   exception leaves run(); a run() with a failure handler hands the failure
//   to it instead (while the view model lives) and leaves errorMessage alone.
// - Destroying the view model cancels the token of all its work; a
//   continuation is never called after that.
//
// follow() is for a reader that lives as long as the view model (a state or
// level stream): the same protection, without making the view model busy.
// Everything runs on the GUI thread; nothing here waits.
//
// Lists reach QML as list models (Platform/ViewModel/ValueListModel.h,
// RecordListModel.h), never as QVariantList properties.
//
// Derive with the qualified name (`class FooViewModel : public
// Corvane::ViewModel`), QML_ELEMENT and QML_UNCREATABLE: Qt 6.4's type
// registrar matches base classes by their written name, and qmllint finds
// busy and errorMessage only through it. In QML the base is the type
// `ViewModel` of Corvane.ViewModel (the screen template takes any screen's
// view model as one).
class ViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("each screen's view model is made by the application")
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged FINAL)

public:
    using Work = std::function<QCoro::Task<void>(CancellationToken)>;
    using Failure = std::function<void(const std::exception &)>;

    ~ViewModel() override;

    bool isBusy() const { return m_busyCount > 0; }
    QString errorMessage() const { return m_errorMessage; }

    // The user has seen the error.
    Q_INVOKABLE void clearError();

Q_SIGNALS:
    void busyChanged();
    void errorMessageChanged();

protected:
    explicit ViewModel(QObject *parent = nullptr);

    // Starts `work` now (it runs until its first suspension before run()
    // returns) as busy work whose failure becomes errorMessage.
    void run(Work work);
    // Starts the task `make()` returns as busy work, then hands its result to
    // `done`, on the GUI thread and only while the view model lives. A
    // failure (also one thrown by `make` itself) goes to `failed` when one is
    // given, again only while the view model lives; otherwise it becomes
    // errorMessage. `make` and its task must not touch the view model: capture
    // the services they call, not `this`.
    template<typename Make, typename Done>
    void run(Make make, Done done, Failure failed = {})
    {
        start(
            [make = std::move(make), done = std::move(done),
             failed = std::move(failed)](CancellationToken token) mutable -> QCoro::Task<void> {
                using Value = typename ViewModelDetail::TaskValue<std::invoke_result_t<Make &>>::type;
                std::optional<ViewModelDetail::Outcome<Value>> outcome;
                try {
                    if constexpr (std::is_void_v<Value>) {
                        co_await make();
                        outcome.emplace();
                    } else {
                        // Named first: GCC 12 destroys a co_await result
                        // twice when it initialises an aggregate directly.
                        Value value = co_await make();
                        outcome.emplace(ViewModelDetail::Outcome<Value>{std::move(value)});
                    }
                } catch (const CancelledError &) {
                    throw;
                } catch (const std::exception &error) {
                    if (!failed)
                        throw;
                    token.throwIfCancelled();
                    failed(error);
                    co_return;
                }
                token.throwIfCancelled();
                if constexpr (std::is_void_v<Value>)
                    done();
                else
                    done(std::move(outcome->value));
            },
            Kind::busy);
    }
    // Starts a long-lived reader: not busy; a failure still becomes errorMessage.
    void follow(Work work);
    // follow() over a channel: `take` gets each value, on the GUI thread and
    // only while the view model lives, until the channel ends.
    template<typename T, typename Take>
    void followEach(AsyncChannel<T> channel, Take take)
    {
        follow([channel, take = std::move(take)](CancellationToken token) -> QCoro::Task<void> {
            while (true) {
                auto next = channel.next(token);
                std::optional<T> value = co_await std::move(next);
                token.throwIfCancelled();
                if (!value)
                    co_return;
                take(std::move(*value));
            }
        });
    }
    // Cancelled when the view model is destroyed.
    CancellationToken lifetime() const { return m_lifetime.token(); }

    // Awaits `task` inside run() or follow() work and comes back only while
    // the work is still wanted: when `token` was cancelled meanwhile (the view
    // model destroyed, or a newer request took over, see Latest) it throws
    // CancelledError in place of the task's result or failure. The code after
    // it — a catch that shows the failure included — then never touches a
    // view model that is gone or shows an answer nobody waits for any more.
    //
    //   snapshot.catalog = co_await settle(token, m_services.catalog.availableModels());
    template<typename T>
    static QCoro::Task<T> settle(CancellationToken token, QCoro::Task<T> task)
    {
        std::exception_ptr failure;
        if constexpr (std::is_void_v<T>) {
            try {
                co_await std::move(task);
            } catch (...) {
                failure = std::current_exception();
            }
            token.throwIfCancelled();
            if (failure)
                std::rethrow_exception(failure);
        } else {
            std::optional<T> value;
            try {
                // Named first: GCC 12 destroys a co_await result twice when
                // it initialises an object directly.
                T result = co_await std::move(task);
                value.emplace(std::move(result));
            } catch (...) {
                failure = std::current_exception();
            }
            token.throwIfCancelled();
            if (failure)
                std::rethrow_exception(failure);
            co_return std::move(*value);
        }
    }

    // Requests of one kind where only the newest counts (a reload, a look-up
    // as the user types): next() cancels the token of the one before and
    // hands out a token that is cancelled by the next request or by the view
    // model going away. Await through settle() with it.
    class Latest
    {
    public:
        Latest() = default;
        Latest(const Latest &) = delete;
        Latest &operator=(const Latest &) = delete;
        // A member goes before the base cancels the lifetime: the request
        // under way is cancelled here.
        ~Latest();

        CancellationToken next(const CancellationToken &lifetime);

    private:
        std::shared_ptr<CancellationSource> m_current;
        CancellationRegistration m_link;
    };

    void setErrorMessage(const QString &message);
    // Shows the text of `textId` as errorMessage. Declare the id with its
    // English text where it is used:
    //     //% "The commands could not be loaded."
    //     showError(QT_TRID_NOOP("localAIIngest.error.loadFailed"));
    void showError(const char *textId);

private:
    enum class Kind { busy, background };
    void start(Work work, Kind kind);
    static QCoro::Task<void> execute(QPointer<ViewModel> self, Work work, CancellationToken token, Kind kind);
    void adjustBusy(int delta);

    CancellationSource m_lifetime;
    int m_busyCount = 0;
    QString m_errorMessage;
};

} // namespace Corvane
