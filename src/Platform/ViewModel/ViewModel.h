#pragma once

#include "Platform/Cancellation.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace Corvane {

// The base of every view model: a QObject the app creates and hands to its
// view as a `required property`. Work started from QML goes through run():
//
//   void RecorderViewModel::start()    // Q_INVOKABLE
//   {
//       run([this](CancellationToken token) -> QCoro::Task<void> {
//           co_await m_recorder.start(AudioCaptureSource::microphone);
//           token.throwIfCancelled();   // the view model may be gone
//           setRecording(true);
//       });
//   }
//
// - busy is true while any run() work is under way (changes are signalled
//   only when the value really changes);
// - errorMessage holds the message of the last run() that failed with one of
//   our errors (CorvaneError) or any other exception; a new run() clears it.
//   Cancellation (CancelledError) is no error. No exception leaves run().
// - Destroying the view model cancels the token of all its work. Work must
//   check the token after each co_await before it touches the view model
//   (throwIfCancelled() is enough: the base swallows the CancelledError).
//
// follow() is for a reader that lives as long as the view model (a state or
// level stream): the same protection, without making the view model busy.
// Everything runs on the GUI thread; nothing here waits.
//
// Derive with the qualified name (`class FooViewModel : public
// Corvane::ViewModel`), QML_ELEMENT and QML_UNCREATABLE: Qt 6.4's type
// registrar matches base classes by their written name, and qmllint finds
// busy and errorMessage only through it.
class ViewModel : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged FINAL)

public:
    using Work = std::function<QCoro::Task<void>(CancellationToken)>;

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
    // Starts a long-lived reader: not busy; a failure still becomes errorMessage.
    void follow(Work work);
    // Cancelled when the view model is destroyed.
    CancellationToken lifetime() const { return m_lifetime.token(); }

    void setErrorMessage(const QString &message);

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
