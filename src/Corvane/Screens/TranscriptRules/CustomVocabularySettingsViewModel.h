#pragma once

// The custom vocabulary pane: every stored term, newest first, following
// every save (roles "termId", "term", "spellings" — the alternative
// spellings joined with ", " —, "language", "active"); how many of the
// indicator language's active terms the recognition prompt holds; adding
// and editing through the term editor's draft (saved as insert-or-update by
// id, the language trimmed and lower-cased); switching a term on or off; and
// deleting after a confirmation.
//
// Every change is saved at once. A save that fails is rolled back (the list
// keeps showing what is stored) and the user sees why; an editor whose save
// failed stays open with its draft for another try. Main thread.

#include "Corvane/Screens/TranscriptRules/VocabularyTermEditorViewModel.h"
#include "Platform/Logging/Logger.h"
#include "Platform/ViewModel/RecordListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QtQml/qqmlregistration.h>

#include <memory>

namespace Corvane {

class ModelContext;
class VocabularyTerm;

class CustomVocabularySettingsViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the app")
    Q_PROPERTY(Corvane::RowListModel *terms READ terms CONSTANT FINAL)
    Q_PROPERTY(Corvane::VocabularyTermEditorViewModel *editor READ editor CONSTANT FINAL)
    Q_PROPERTY(QString indicatorLanguage READ indicatorLanguage CONSTANT FINAL)
    Q_PROPERTY(int coverageIncluded READ coverageIncluded NOTIFY coverageChanged FINAL)
    Q_PROPERTY(int coverageTotal READ coverageTotal NOTIFY coverageChanged FINAL)
    Q_PROPERTY(bool deletionPending READ isDeletionPending NOTIFY pendingDeletionChanged FINAL)

public:
    explicit CustomVocabularySettingsViewModel(ModelContext &context, QObject *parent = nullptr);
    ~CustomVocabularySettingsViewModel() override;

    RowListModel *terms() { return &m_terms; }
    VocabularyTermEditorViewModel *editor() { return &m_editor; }
    // The language the indicator reports on; no control changes it.
    QString indicatorLanguage() const { return QStringLiteral("en"); }
    int coverageIncluded() const { return m_included; }
    int coverageTotal() const { return m_total; }
    bool isDeletionPending() const { return m_pendingDeletion != nullptr; }

    // Opens the editor on a blank draft / on the stored term with this id.
    Q_INVOKABLE void add();
    Q_INVOKABLE void edit(const QString &termId);
    Q_INVOKABLE void cancelEdit();
    // Stores the open draft (insert or update by id) and closes the editor;
    // false (editor still open, error shown) when the save failed. A draft
    // without a term stores nothing and closes the editor; so does a draft
    // of a term deleted meanwhile.
    Q_INVOKABLE bool commitDraft();
    Q_INVOKABLE void toggleActive(const QString &termId);
    Q_INVOKABLE void requestDelete(const QString &termId);
    Q_INVOKABLE void cancelDelete();
    Q_INVOKABLE void confirmDelete();

Q_SIGNALS:
    void coverageChanged();
    void pendingDeletionChanged();

private:
    std::vector<RowListModel::Row> fetch();
    std::shared_ptr<VocabularyTerm> term(const QString &termId);
    bool save(const char *what);

    ModelContext &m_context;
    Logger m_log;
    VocabularyTermEditorViewModel m_editor;
    RecordListModel m_terms;
    std::shared_ptr<VocabularyTerm> m_pendingDeletion;
    int m_included = 0;
    int m_total = 0;
};

} // namespace Corvane
