#pragma once

// Plans a voice memo for later: one calendar entry with the planned title and
// time span whose notes carry the link that starts the memo
// ("corvane://voice-memo/new?title=…"). The schedule sheet works on one of
// these; each opening makes a new one with fresh defaults.
//
// Calendar access is asked for only when it was never decided. Every failure
// is kept in `errorMessage` for the sheet's banner; title and times stay so
// the user can try again. The title in the link is percent-encoded outside
// the unreserved characters, so "&", "=", "+" and "#" come back as typed.
// Main thread.

#include "Permissions/PermissionKind.h"
#include "Platform/Logging/Logger.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace Corvane {

class PermissionsService;
class UserDefaults;
class VoiceMemoCalendarWriter;

class VoiceMemoSchedule final : public QObject
{
    Q_OBJECT

public:
    enum class ScheduleError { noDefaultCalendar, saveFailed, permissionDenied, permissionRequired };

    struct Services
    {
        PermissionsService &permissions;
        std::shared_ptr<VoiceMemoCalendarWriter> calendarWriter;
        UserDefaults &defaults;
        std::function<void()> openSettings; // the sheet's open-Settings button
        std::function<void()> onDismiss;    // closes the sheet
    };

    VoiceMemoSchedule(Services services, const QString &title, const QDateTime &now, QObject *parent = nullptr);

    // An hour from `now`, rounded up to the next quarter hour, seconds zero.
    static QDateTime defaultStart(const QDateTime &now);
    // "corvane://voice-memo/new?title=" with the title percent-encoded.
    static QUrl link(const QString &title);
    static QString defaultTitle();

    const QUuid &id() const { return m_id; }
    const QString &title() const { return m_title; }
    void setTitle(const QString &title);
    const QDateTime &startDate() const { return m_startDate; }
    void setStartDate(const QDateTime &start);
    const QDateTime &endDate() const { return m_endDate; }
    void setEndDate(const QDateTime &end);
    PermissionStatus permissionStatus() const { return m_permissionStatus; }
    bool isSubmitting() const { return m_isSubmitting; }
    std::optional<ScheduleError> errorMessage() const { return m_errorMessage; }

    QCoro::Task<void> refreshPermission();
    // True when the entry was written (the sheet is then dismissed).
    QCoro::Task<bool> submit();
    void openSettings() const;
    void dismiss() const;

Q_SIGNALS:
    void changed(); // any observed field

private:
    template<typename T>
    void assign(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        Q_EMIT changed();
    }
    QCoro::Task<PermissionStatus> resolveAccess();

    Services m_services;
    QUuid m_id = QUuid::createUuid();
    QString m_title;
    QDateTime m_startDate;
    QDateTime m_endDate;
    PermissionStatus m_permissionStatus = PermissionStatus::notDetermined;
    bool m_isSubmitting = false;
    std::optional<ScheduleError> m_errorMessage;
    Logger m_log;
};

} // namespace Corvane
