#pragma once

// Asks the person whether a corvane: link may run (any web page or program
// can open one): the window shows one question at a time, what the link
// asks for and its subject (which file, which transcript), with Allow and
// Deny. A link that arrives while one is asked waits its turn, in arrival
// order. Each ask() resumes with the answer; a view model that goes away
// first answers every waiting ask with false (nothing runs). Main thread.

#include "Corvane/Shell/LinkConsentRequest.h"
#include "Platform/AsyncChannel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <deque>

namespace Corvane {

class LinkConsentViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(bool asking READ isAsking NOTIFY questionChanged FINAL)
    Q_PROPERTY(Kind kind READ kind NOTIFY questionChanged FINAL)
    Q_PROPERTY(QString title READ title NOTIFY questionChanged FINAL)
    Q_PROPERTY(QString subject READ subject NOTIFY questionChanged FINAL)
    Q_PROPERTY(int waiting READ waiting NOTIFY questionChanged FINAL)

public:
    enum class Kind { Transcribe, Export };
    Q_ENUM(Kind)

    explicit LinkConsentViewModel(QObject *parent = nullptr);
    ~LinkConsentViewModel() override;

    bool isAsking() const { return !m_pending.empty(); }
    Kind kind() const;
    QString title() const;
    QString subject() const;
    // Questions after the one shown.
    int waiting() const { return m_pending.empty() ? 0 : int(m_pending.size()) - 1; }

    // Resumes with true on Allow, false on Deny or when the window goes.
    QCoro::Task<bool> ask(LinkConsentRequest request);

    Q_INVOKABLE void allow() { answer(true); }
    Q_INVOKABLE void deny() { answer(false); }

Q_SIGNALS:
    void questionChanged();

private:
    struct Pending
    {
        LinkConsentRequest request;
        AsyncChannel<bool> answer;
    };

    void answer(bool allowed);

    std::deque<Pending> m_pending;
};

} // namespace Corvane
