#pragma once

// The state behind Recently Deleted: the recordings moved to the trash
// (their deletion time is set), most recently deleted first, narrowed by the
// search field (title, ignoring case), as keyed rows that follow every save:
// "recordingId", "title", "when" (the deletion, relative), "duration",
// "fileSize" (measured; empty without a file) and "source" (a StudioSourceTag
// kind).
//
// restore() takes a recording out of the trash, so the library and the queue
// list it again. deletePermanently() and emptyTrash() (the page confirms
// first) remove the recordings with everything they own (transcript, takes,
// markers, notes) in one save, then their audio, video and two-track files
// (the sidecar and both tracks it names, the system-audio one included).
// Only files inside the recordings folder are removed: an imported file
// elsewhere is the user's own and stays. A failed save changes nothing
// (the recording stays as stored) and says why; a file that cannot be removed
// is logged. Main thread only.

#include "Platform/ViewModel/RecordListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace Corvane {

class ModelContainer;
class Recording;

class TrashViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application")
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged FINAL)
    Q_PROPERTY(Corvane::RowListModel *recordings READ recordings CONSTANT FINAL)
    Q_PROPERTY(int trashedCount READ trashedCount NOTIFY trashedCountChanged FINAL)

public:
    // `recordingsDirectory`: the folder whose files a permanent deletion removes.
    TrashViewModel(ModelContainer &store, QUrl recordingsDirectory, QObject *parent = nullptr);
    ~TrashViewModel() override;

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &value);
    RowListModel *recordings() { return m_recordings.get(); }
    // Everything in the trash, whatever the search shows.
    int trashedCount() const { return m_trashedCount; }

    Q_INVOKABLE bool restore(const QString &recordingId);
    Q_INVOKABLE bool deletePermanently(const QString &recordingId);
    Q_INVOKABLE bool emptyTrash();

Q_SIGNALS:
    void searchTextChanged();
    void trashedCountChanged();

private:
    std::vector<RowListModel::Row> fetchRows();
    std::vector<std::shared_ptr<Recording>> trashed();
    std::shared_ptr<Recording> trashedRecording(const QString &recordingId);
    bool removeForever(const std::vector<std::shared_ptr<Recording>> &recordings);
    void removeFiles(const QStringList &paths) const;
    QStringList ownedFiles(const Recording &recording) const;

    ModelContainer &m_store;
    QUrl m_recordingsDirectory;
    QString m_searchText;
    int m_trashedCount = 0;
    std::unique_ptr<RecordListModel> m_recordings;
};

} // namespace Corvane
