#pragma once

// One meeting toast on screen, as its panel shows it: the meeting-detected
// offer (platform, the meeting's title or the auto-record caption, a start
// and a close button, the countdown ring) or the meeting-ending notice (the
// capture's title, extend by five minutes, stop now, close). The buttons
// report to the presenter on a later turn of the event loop, never inside the
// view's own event handling. Main thread.

#include "Corvane/Meetings/MeetingPlatformDisplayName.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace Corvane {

class MeetingToastViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the meeting toast presenter")
    Q_PROPERTY(Kind kind READ kind CONSTANT FINAL)
    Q_PROPERTY(QString platformName READ platformName CONSTANT FINAL)
    Q_PROPERTY(bool usesPeopleSymbol READ usesPeopleSymbol CONSTANT FINAL)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT FINAL)
    Q_PROPERTY(QString title READ title CONSTANT FINAL)
    Q_PROPERTY(bool autoRecordOnTimeout READ autoRecordOnTimeout CONSTANT FINAL)
    Q_PROPERTY(QDateTime presentedAt READ presentedAt CONSTANT FINAL)
    Q_PROPERTY(double timeoutSeconds READ timeoutSeconds CONSTANT FINAL)

public:
    enum class Kind { Start, End };
    Q_ENUM(Kind)
    enum class Action { Start, Extend, Stop, Dismiss };

    struct Content
    {
        Kind kind = Kind::Start;
        QString platform; // start
        QString subtitle; // start: the meeting's title, empty for none
        QString title;    // end: the capture's title
        bool autoRecordOnTimeout = false;
        QDateTime presentedAt;
        double timeoutSeconds = 15;
    };

    MeetingToastViewModel(Content content, std::function<void(Action)> onAction, QObject *parent = nullptr);

    Kind kind() const { return m_content.kind; }
    QString platformName() const { return meetingPlatformDisplayName(m_content.platform); }
    bool usesPeopleSymbol() const;
    QString subtitle() const { return m_content.subtitle; }
    QString title() const { return m_content.title; }
    bool autoRecordOnTimeout() const { return m_content.autoRecordOnTimeout; }
    QDateTime presentedAt() const { return m_content.presentedAt; }
    double timeoutSeconds() const { return m_content.timeoutSeconds; }

    // The share of the countdown left at `now`, from 1 down to 0.
    Q_INVOKABLE double remainingFraction(const QDateTime &now) const;

    Q_INVOKABLE void start() { report(Action::Start); }
    Q_INVOKABLE void extend() { report(Action::Extend); }
    Q_INVOKABLE void stop() { report(Action::Stop); }
    Q_INVOKABLE void dismiss() { report(Action::Dismiss); }

private:
    void report(Action action);

    Content m_content;
    std::function<void(Action)> m_onAction;
};

} // namespace Corvane
