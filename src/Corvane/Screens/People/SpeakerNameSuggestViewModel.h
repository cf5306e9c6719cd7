#pragma once

// The name suggestions of one speaker: one of the attendee names its caller
// offers (taken exactly as given), a typed name, or a contact found by its
// name, which also links the speaker to that contact. The field starts
// with the speaker's current name; Save takes it trimmed and is disabled
// while that is empty. Contacts are offered only with both name sources;
// what the contacts section shows follows the Contacts permission, read when
// the picker appears (start()) and after a request. Every edit of the
// contacts query waits 250 ms for the next one and then searches once for
// the last text (untrimmed; the matcher ignores a blank one); a result that
// arrives after a later edit is dropped, a failed search empties the list.
//
// Choosing a name or a contact emits chosen(); the edit sheet takes it into
// its draft, so Done still saves once and Cancel still changes nothing.
//
// Contact rows (key: the contact's identifier) have the roles "identifier",
// "displayName", "organizationName" (empty when absent) and "thumbnail" (a
// data URL of the photo, empty when there is none or it does not decode).
// Main thread only.

#include "Corvane/Screens/People/SpeakerNameSources.h"
#include "Integrations/MeetingHooks/ContactMatch.h"
#include "Permissions/PermissionKind.h"
#include "Platform/ViewModel/LatestRequest.h"
#include "Platform/ViewModel/RowListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace Corvane {

class SpeakerNameSuggestViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the speaker edit sheet")
    Q_PROPERTY(QString draftName READ draftName WRITE setDraftName NOTIFY draftNameChanged FINAL)
    Q_PROPERTY(bool canSave READ canSave NOTIFY draftNameChanged FINAL)
    Q_PROPERTY(QStringList attendeeNames READ attendeeNames CONSTANT FINAL)
    Q_PROPERTY(bool showsContacts READ showsContacts CONSTANT FINAL)
    Q_PROPERTY(ContactsStatus contactsStatus READ contactsStatus NOTIFY contactsStatusChanged FINAL)
    Q_PROPERTY(QString contactsQuery READ contactsQuery WRITE setContactsQuery NOTIFY contactsQueryChanged FINAL)
    Q_PROPERTY(Corvane::RowListModel *contactResults READ contactResults CONSTANT FINAL)

public:
    static constexpr int kDebounceMilliseconds = 250;

    // What the contacts section shows: the ask, the way to settings, or the search.
    enum class ContactsStatus { NotDetermined, Denied, Granted };
    Q_ENUM(ContactsStatus)

    // `attendeeNames`: the names offered as pills, in this order, shown as
    // given (the caller passes distinct, clean names; none hides the pills).
    SpeakerNameSuggestViewModel(QString currentName, SpeakerNameSources sources, QStringList attendeeNames = {},
                                QObject *parent = nullptr);
    ~SpeakerNameSuggestViewModel() override;

    QString draftName() const { return m_draftName; }
    void setDraftName(const QString &value);
    bool canSave() const { return !m_draftName.trimmed().isEmpty(); }
    QStringList attendeeNames() const { return m_attendeeNames; }
    bool showsContacts() const { return m_sources.offersContacts(); }
    ContactsStatus contactsStatus() const { return m_status; }
    QString contactsQuery() const { return m_contactsQuery; }
    void setContactsQuery(const QString &value);
    RowListModel *contactResults() { return &m_results; }
    const std::vector<ContactMatch> &contacts() const { return m_contacts; }

    // The picker came on screen: reads the Contacts permission.
    Q_INVOKABLE void start();
    Q_INVOKABLE void requestAccess();
    Q_INVOKABLE void openSettings();
    // Save: the trimmed field as the name; nothing while it is blank.
    Q_INVOKABLE void saveTypedName();
    // An offered attendee name, unchanged (not trimmed); nothing for a name
    // not offered.
    Q_INVOKABLE void chooseAttendee(const QString &name);
    // The contact of this row: its given name (its display name when that is
    // empty) and its identifier.
    Q_INVOKABLE void chooseContact(const QString &identifier);

    // The name the contact gives a speaker.
    static QString nameOf(const ContactMatch &contact);

Q_SIGNALS:
    void draftNameChanged();
    void contactsStatusChanged();
    void contactsQueryChanged();
    // `contactIdentifier` is empty for a typed name (the speaker keeps its link).
    void chosen(const QString &name, const QString &contactIdentifier);
    // After each contact search that ran to its end (shown or dropped).
    void searchFinished();

private:
    void setStatus(PermissionStatus status);
    void search();
    void setContacts(std::vector<ContactMatch> value);

    SpeakerNameSources m_sources;
    QStringList m_attendeeNames;
    QString m_draftName;
    ContactsStatus m_status = ContactsStatus::NotDetermined;
    QString m_contactsQuery;
    std::vector<ContactMatch> m_contacts;
    RowListModel m_results;
    QTimer m_debounce;
    LatestRequest m_search;
};

} // namespace Corvane
