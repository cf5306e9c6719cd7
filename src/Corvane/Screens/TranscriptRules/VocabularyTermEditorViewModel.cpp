/*
 * Holds one optional term draft and the text of a spelling not yet added, and emits changed()
 * after each real change to either. Nothing derived is stored: the getters work out their answers
 * on each read, so the signal alone keeps bindings current.
 */
#include "Corvane/Screens/TranscriptRules/VocabularyTermEditorViewModel.h"

namespace Corvane {

VocabularyTermEditorViewModel::VocabularyTermEditorViewModel(QObject *parent)
    : QObject(parent)
{
}

void VocabularyTermEditorViewModel::setDraft(std::optional<VocabularyTermDraft> draft)
{
    if (draft == m_draft)
        return;
    // Compared before the move below, while the old id is still known. A changed draft with the
    // same id keeps the half-typed spelling.
    if (!draft || !m_draft || m_draft->id != draft->id)
        m_newAlternate.clear();
    m_draft = std::move(draft);
    Q_EMIT changed();
}

template<typename T>
void VocabularyTermEditorViewModel::write(T VocabularyTermDraft::*field, const T &value)
{
    if (!m_draft || (*m_draft).*field == value)
        return;
    (*m_draft).*field = value;
    Q_EMIT changed();
}

void VocabularyTermEditorViewModel::setTerm(const QString &value)
{
    write(&VocabularyTermDraft::term, value);
}

void VocabularyTermEditorViewModel::setLanguage(const QString &value)
{
    write(&VocabularyTermDraft::language, value);
}

void VocabularyTermEditorViewModel::setActive(bool value)
{
    write(&VocabularyTermDraft::active, value);
}

void VocabularyTermEditorViewModel::setNewAlternate(const QString &value)
{
    if (value == m_newAlternate)
        return;
    m_newAlternate = value;
    Q_EMIT changed();
}

void VocabularyTermEditorViewModel::setAlternate(int index, const QString &value)
{
    if (!m_draft || index < 0 || index >= m_draft->alternativeSpellings.size())
        return;
    // Edited as a copy, because write() compares with the draft: a list changed in place would
    // equal itself and no changed() would follow.
    QStringList spellings = m_draft->alternativeSpellings;
    spellings[index] = value;
    write(&VocabularyTermDraft::alternativeSpellings, spellings);
}

void VocabularyTermEditorViewModel::removeAlternate(int index)
{
    if (!m_draft || index < 0 || index >= m_draft->alternativeSpellings.size())
        return;
    // Later spellings move up one place, so after removing index 0 the former index 1 answers to
    // 0.
    m_draft->alternativeSpellings.removeAt(index);
    Q_EMIT changed();
}

void VocabularyTermEditorViewModel::addAlternate()
{
    const QString trimmed = m_newAlternate.trimmed();
    if (!m_draft || trimmed.isEmpty())
        return;
    m_draft->alternativeSpellings.append(trimmed);
    // Cleared directly and not through setNewAlternate(), so one signal covers both the longer
    // list and the empty field.
    m_newAlternate.clear();
    Q_EMIT changed();
}

} // namespace Corvane

#include "moc_VocabularyTermEditorViewModel.cpp"
