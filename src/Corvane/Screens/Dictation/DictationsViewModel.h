#pragma once

// The state behind the Dictations page: the saved dictations (recordings
// whose source is dictation and that are not in the trash), newest first
// (the newest 500; the store selects them, the rest of the library is never
// read), following the saves of the store (a burst of them read once) and
// narrowed by the search text once typing pauses (250 ms); the
// select mode with its selection; moving the selection to the trash (one
// deletion time for every row of a call; a failed save puts the rows back,
// keeps the selection and says why); opening a dictation's page; and where
// the empty state's call to action leads (the setup wizard, or the Dictation
// pane of the settings window when keyboard listening is already possible).
//
// Rows (key: the recording's id) have the roles "recordingId", "title" (the
// stored title, or "Untitled dictation"), "subtitle" (when · time ·
// duration), "preview" (the start of the transcript without its ignored
// segments; empty when there is none) and "accessibilityLabel". Main thread.

#include "Platform/Store/PersistentIdentifier.h"
#include "Platform/ViewModel/RecordListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QDateTime>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <vector>

namespace Corvane {

class ModelContext;
class PermissionsService;
class Recording;
class ScreenNavigator;
class UserDefaults;

class DictationsViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application")
    Q_PROPERTY(Corvane::RowListModel *dictations READ dictations CONSTANT FINAL)
    Q_PROPERTY(bool hasDictations READ hasDictations NOTIFY hasDictationsChanged FINAL)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged FINAL)
    Q_PROPERTY(bool isSelectModeActive READ isSelectModeActive NOTIFY isSelectModeActiveChanged FINAL)
    Q_PROPERTY(QStringList selectedIds READ selectedIds NOTIFY selectedIdsChanged FINAL)
    // Every change of the selection changes the count.
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectedIdsChanged FINAL)
    Q_PROPERTY(bool isSetupSheetPresented READ isSetupSheetPresented WRITE setSetupSheetPresented NOTIFY
                   isSetupSheetPresentedChanged FINAL)
    Q_PROPERTY(bool canSetUp READ canSetUp CONSTANT FINAL)
    Q_PROPERTY(bool canOpenDictations READ canOpenDictations CONSTANT FINAL)

public:
    // The route of a dictation's page, of the setup wizard and of the
    // Dictation settings pane.
    static inline const QString detailRoute = QStringLiteral("dictation");
    static inline const QString setupRoute = QStringLiteral("dictation-setup");
    static inline const QString settingsRoute = QStringLiteral("settings.dictation");

    struct Services
    {
        ModelContext &context;
        UserDefaults &defaults;
        // May be null: the call to action then always leads to the wizard.
        PermissionsService *permissions = nullptr;
        // May be null: nothing opens.
        ScreenNavigator *navigator = nullptr;
        // The time now (tests fix it).
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
    };

    explicit DictationsViewModel(Services services, QObject *parent = nullptr);

    RowListModel *dictations() { return &m_dictations; }
    bool hasDictations() const { return m_hasDictations; }
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    bool isSelectModeActive() const { return m_selectMode; }
    QStringList selectedIds() const { return m_selected; }
    int selectedCount() const { return int(m_selected.size()); }
    Q_INVOKABLE bool isSelected(const QString &recordingId) const { return m_selected.contains(recordingId); }
    bool isSetupSheetPresented() const { return m_setupSheet; }
    void setSetupSheetPresented(bool presented);
    bool canSetUp() const;
    bool canOpenDictations() const;

    // Decides where setting dictation up starts: the Dictation settings pane
    // when keyboard listening is granted (or when there is no setup wizard to
    // open), else the setup wizard.
    Q_INVOKABLE void setupDictation();
    // Enters or leaves select mode; leaving empties the selection.
    Q_INVOKABLE void toggleSelectMode();
    // Selects or deselects the dictation with this recording id.
    Q_INVOKABLE void toggleSelection(const QString &recordingId);
    // Moves the selected dictations to the trash; true when saved (or when
    // nothing was selected). A failed save keeps the rows where they were,
    // the selection and select mode, and shows why.
    Q_INVOKABLE bool deleteSelected();
    // Opens the page of the dictation with this recording id.
    Q_INVOKABLE void openDictation(const QString &recordingId);

    // The row texts, for tests and the page alike.
    static QString durationText(double seconds);
    static QString transcriptPreview(const Recording &recording);

Q_SIGNALS:
    void hasDictationsChanged();
    void searchTextChanged();
    void isSelectModeActiveChanged();
    void selectedIdsChanged();
    void isSetupSheetPresentedChanged();

private:
    std::vector<RowListModel::Row> fetch();
    void routeSetup(bool granted);
    void setSelected(QStringList ids);
    void setSelectMode(bool active);

    Services m_services;
    RecordListModel m_dictations;
    bool m_hasDictations = false;
    QString m_searchText;
    QTimer m_searchPause;
    bool m_selectMode = false;
    QStringList m_selected;
    bool m_setupSheet = false;
};

} // namespace Corvane
