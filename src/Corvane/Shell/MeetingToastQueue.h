#pragma once

// Shows the meeting prompts one at a time, oldest first: the detected-
// meeting offer (a countdown, 15 s in the app, after which the offer lapses
// or, when asked for, starts the capture itself) and the meeting-ending
// notice (shown a lead-in, 60 s in the app, before a scheduled stop; extend
// by five minutes, stop now, or close). A button, countdown or delayed
// notice that arrives after its toast has gone, or another took its place,
// does nothing. An ending notice asked for when its stop is 5 s away or less
// is skipped. Countdowns and delays count time the machine spends asleep.
//
// Captures are started through the launcher and extended or stopped through
// the given lifecycle actions; that work finishes even when the presenter
// goes first. Main thread.

#include "Corvane/Meetings/MeetingCaptureLauncher.h"
#include "Corvane/Meetings/MeetingToastPresenter.h"
#include "Corvane/Shell/MeetingToastViewModel.h"
#include "Platform/Cancellation.h"
#include "Platform/Logging/Logger.h"

#include <QObject>
#include <QSize>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <variant>

namespace Corvane {

class MeetingToastPanelHost;

class MeetingToastQueue : public QObject, public MeetingToastPresenter
{
    Q_OBJECT

public:
    struct Dependencies
    {
        MeetingCaptureLauncher &launcher;
        std::function<QCoro::Task<void>(qint64 seconds)> extendCapture;
        std::function<QCoro::Task<void>()> stopCapture;
        MeetingToastPanelHost &host;
        std::chrono::milliseconds timeout{15'000};
        std::chrono::milliseconds endLeadIn{60'000};
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
    };

    static constexpr QSize startPanelSize{400, 96};
    static constexpr QSize endPanelSize{460, 96};

    // The launcher and the host must outlive the presenter.
    explicit MeetingToastQueue(Dependencies dependencies, QObject *parent = nullptr);
    ~MeetingToastQueue() override;

    void presentStartToast(const QString &sourceID, const std::optional<QString> &title, const QString &platform,
                           const std::optional<QDateTime> &scheduledEndAt, bool autoRecordOnTimeout) override;
    void scheduleEndToast(const PersistentIdentifier &meetingID, const QString &title,
                          const QDateTime &scheduledStopAt) override;
    void cancelEndToast(const PersistentIdentifier &meetingID) override;
    bool hasPendingStartToast(const QString &sourceID) const override;
    void dismissAll();

    // The identifier of the toast on screen ("start:<source>", "end:<hash>"); empty when none.
    QString activeIdentifier() const;
    std::size_t queuedCount() const { return m_queue.size(); }
    bool hasPendingEndPresentation(const PersistentIdentifier &meetingID) const;
    MeetingToastViewModel *activeToast() const;

private:
    struct StartToast
    {
        QString sourceID;
        std::optional<QString> title;
        QString platform;
        std::optional<QDateTime> scheduledEndAt;
        bool autoRecordOnTimeout = false;
    };
    struct EndToast
    {
        PersistentIdentifier meetingID;
        QString title;
        QDateTime scheduledStopAt;
    };
    using Toast = std::variant<StartToast, EndToast>;
    struct Active
    {
        Toast toast;
        std::unique_ptr<MeetingToastViewModel> model;
        CancellationSource countdown;
    };

    static QString identifier(const Toast &toast);
    static QString kindName(const Toast &toast);

    void enqueue(Toast toast);
    void presentNext();
    void present(Toast toast);
    void hideActive();
    void onAction(const QString &identifier, MeetingToastViewModel::Action action);
    void countdownElapsed(const QString &identifier);
    void startCapture(const StartToast &toast);
    static QCoro::Task<void> runCountdown(QPointer<MeetingToastQueue> self, std::chrono::milliseconds duration,
                                          QString identifier, CancellationToken token);
    static QCoro::Task<void> runDelayedEnd(QPointer<MeetingToastQueue> self, std::chrono::milliseconds delay,
                                           EndToast toast, CancellationToken token);

    Dependencies m_deps;
    std::optional<Active> m_active;
    std::deque<Toast> m_queue;
    std::unordered_map<PersistentIdentifier, CancellationSource> m_pendingEnds;
    Logger m_log;
};

} // namespace Corvane
