#pragma once

// The vocabulary term editor over one open draft: the term, its alternative
// spellings (each editable in place, removed by position, a new one added
// from its own field once it holds something besides white space, trimmed,
// duplicates allowed), the language and the active flag, every change
// written straight into the draft. Save is offered once the term holds
// something besides white space; nothing else decides it. Main thread.

#include "Corvane/Screens/TranscriptRules/VocabularyTermDraft.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace Corvane {

class VocabularyTermEditorViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the custom vocabulary pane")
    Q_PROPERTY(bool open READ isOpen NOTIFY changed FINAL)
    Q_PROPERTY(bool isExisting READ isExisting NOTIFY changed FINAL)
    Q_PROPERTY(QString term READ term WRITE setTerm NOTIFY changed FINAL)
    Q_PROPERTY(QStringList alternativeSpellings READ alternativeSpellings NOTIFY changed FINAL)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY changed FINAL)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY changed FINAL)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed FINAL)
    Q_PROPERTY(QString newAlternate READ newAlternate WRITE setNewAlternate NOTIFY changed FINAL)
    Q_PROPERTY(bool canAddAlternate READ canAddAlternate NOTIFY changed FINAL)

public:
    explicit VocabularyTermEditorViewModel(QObject *parent = nullptr);

    const std::optional<VocabularyTermDraft> &draft() const { return m_draft; }
    // Opening another draft (or closing) empties the new-spelling field.
    void setDraft(std::optional<VocabularyTermDraft> draft);

    bool isOpen() const { return m_draft.has_value(); }
    bool isExisting() const { return m_draft && m_draft->isExisting; }
    QString term() const { return m_draft ? m_draft->term : QString(); }
    void setTerm(const QString &value);
    QStringList alternativeSpellings() const { return m_draft ? m_draft->alternativeSpellings : QStringList(); }
    QString language() const { return m_draft ? m_draft->language : QString(); }
    void setLanguage(const QString &value);
    bool active() const { return m_draft && m_draft->active; }
    void setActive(bool value);
    bool canSave() const { return m_draft && m_draft->canSave(); }
    QString newAlternate() const { return m_newAlternate; }
    void setNewAlternate(const QString &value);
    bool canAddAlternate() const { return m_draft && !m_newAlternate.trimmed().isEmpty(); }

    // The spelling at `index` as typed (not trimmed); a position past the end
    // (a row redrawn after a removal) changes nothing.
    Q_INVOKABLE void setAlternate(int index, const QString &value);
    Q_INVOKABLE void removeAlternate(int index);
    // Appends the new spelling, trimmed, and empties its field; a blank one
    // changes nothing and stays in the field.
    Q_INVOKABLE void addAlternate();

Q_SIGNALS:
    void changed();

private:
    template<typename T>
    void write(T VocabularyTermDraft::*field, const T &value);

    std::optional<VocabularyTermDraft> m_draft;
    QString m_newAlternate;
};

} // namespace Corvane
