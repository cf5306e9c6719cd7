#pragma once

// The schedule sheet of the new-memo screen: a memo planned as one calendar
// entry, over a VoiceMemoSchedule made for this opening of the sheet.
//
// The start and end are edited as text, "yyyy-MM-dd HH:mm" in local time. A
// text that does not read as a time is kept as typed and marks its field
// invalid; the dates stay as they were. Moving the start keeps the planned
// duration (an empty or negative one becomes an hour). Confirm is offered
// while both texts are valid, the end is after the start and nothing is being
// saved; a submit() outside that changes nothing.
//
// Calendar access here is the calendar folder of Settings › Record meetings:
// none chosen is "not determined" (there is nobody to ask, so a submission
// ends with "permission required"), a folder that cannot be read is
// "denied" (the footer then offers Settings instead of Confirm), a readable
// one is "granted"; a calendar folder without a calendar, or one that cannot
// be written, fails the save. One banner tells the last failure, else the
// access situation. Main thread.

#include "Corvane/VoiceMemos/VoiceMemoSchedule.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QDateTime>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace Corvane {

class UserDefaults;

class VoiceMemoScheduleViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the new-memo screen")
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed FINAL)
    Q_PROPERTY(QString startText READ startText WRITE setStartText NOTIFY changed FINAL)
    Q_PROPERTY(QString endText READ endText WRITE setEndText NOTIFY changed FINAL)
    Q_PROPERTY(bool startTextValid READ startTextValid NOTIFY changed FINAL)
    Q_PROPERTY(bool endTextValid READ endTextValid NOTIFY changed FINAL)
    Q_PROPERTY(bool endAfterStart READ endAfterStart NOTIFY changed FINAL)
    Q_PROPERTY(QDateTime startDate READ startDate NOTIFY changed FINAL)
    Q_PROPERTY(QDateTime endDate READ endDate NOTIFY changed FINAL)
    Q_PROPERTY(bool isSubmitting READ isSubmitting NOTIFY changed FINAL)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY changed FINAL)
    // Access is denied: the footer offers Settings instead of Confirm.
    Q_PROPERTY(bool showsOpenSettings READ showsOpenSettings NOTIFY changed FINAL)
    // The last failure's case name ("noDefaultCalendar", "saveFailed",
    // "permissionDenied", "permissionRequired"); empty when none.
    Q_PROPERTY(QString scheduleError READ scheduleError NOTIFY changed FINAL)
    Q_PROPERTY(bool hasBanner READ hasBanner NOTIFY changed FINAL)
    Q_PROPERTY(QString bannerSymbol READ bannerSymbol NOTIFY changed FINAL)
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY changed FINAL)
    Q_PROPERTY(bool bannerIsWarning READ bannerIsWarning NOTIFY changed FINAL)

public:
    // The texts' form, in local time.
    static inline const QString dateFormat = QStringLiteral("yyyy-MM-dd HH:mm");

    VoiceMemoScheduleViewModel(std::shared_ptr<VoiceMemoSchedule> schedule, UserDefaults &defaults,
                               QObject *parent = nullptr);
    ~VoiceMemoScheduleViewModel() override;

    VoiceMemoSchedule &schedule() { return *m_schedule; }

    QString title() const { return m_schedule->title(); }
    void setTitle(const QString &title) { m_schedule->setTitle(title); }
    QString startText() const { return m_startText; }
    void setStartText(const QString &text);
    QString endText() const { return m_endText; }
    void setEndText(const QString &text);
    bool startTextValid() const { return m_startValid; }
    bool endTextValid() const { return m_endValid; }
    bool endAfterStart() const { return m_schedule->endDate() > m_schedule->startDate(); }
    QDateTime startDate() const { return m_schedule->startDate(); }
    QDateTime endDate() const { return m_schedule->endDate(); }
    bool isSubmitting() const { return m_schedule->isSubmitting(); }
    bool canConfirm() const;
    bool showsOpenSettings() const;
    QString scheduleError() const;
    bool hasBanner() const;
    QString bannerSymbol() const;
    QString bannerText() const;
    bool bannerIsWarning() const;

    // Reads the calendar access without asking (the sheet is shown).
    Q_INVOKABLE void refreshPermission();
    // Writes the entry; the sheet closes through the schedule's dismissal
    // when it is saved, and stays open with the banner when not.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void cancel();
    // Opens Settings on the Record meetings pane; the sheet stays open.
    Q_INVOKABLE void openSettings();

Q_SIGNALS:
    void changed();

private:
    static QDateTime parse(const QString &text);
    void showDates();

    // Shared with a refresh or save under way: it finishes even when the
    // sheet goes first.
    std::shared_ptr<VoiceMemoSchedule> m_schedule;
    UserDefaults &m_defaults;
    QString m_startText;
    QString m_endText;
    bool m_startValid = true;
    bool m_endValid = true;
    Logger m_log;
};

} // namespace Corvane
