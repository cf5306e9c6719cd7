#pragma once

// The find-and-replace rule editor over one open draft: every field writes
// straight into the draft; Save is offered once the pattern holds something
// besides white space (a bad expression can be saved: the engine skips it).
// A sample text shows what the draft would make of it, live, with ICU's
// message for an expression that does not compile or runs too long.
// Whole word is disabled while the draft is an expression (it keeps its
// value). Main thread.

#include "Corvane/Screens/TranscriptRules/FindReplaceRuleDraft.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace Corvane {

class FindReplaceRuleEditorViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the find-and-replace pane")
    Q_PROPERTY(bool open READ isOpen NOTIFY changed FINAL)
    Q_PROPERTY(bool isExisting READ isExisting NOTIFY changed FINAL)
    Q_PROPERTY(QString pattern READ pattern WRITE setPattern NOTIFY changed FINAL)
    Q_PROPERTY(QString replacement READ replacement WRITE setReplacement NOTIFY changed FINAL)
    Q_PROPERTY(bool caseSensitive READ caseSensitive WRITE setCaseSensitive NOTIFY changed FINAL)
    Q_PROPERTY(bool wholeWord READ wholeWord WRITE setWholeWord NOTIFY changed FINAL)
    Q_PROPERTY(bool regex READ regex WRITE setRegex NOTIFY changed FINAL)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY changed FINAL)
    Q_PROPERTY(bool newTranscriptsOnly READ newTranscriptsOnly WRITE setNewTranscriptsOnly NOTIFY changed FINAL)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed FINAL)
    Q_PROPERTY(QString sampleText READ sampleText WRITE setSampleText NOTIFY changed FINAL)
    Q_PROPERTY(QString sampleResult READ sampleResult NOTIFY changed FINAL)
    Q_PROPERTY(QString patternError READ patternError NOTIFY changed FINAL)

public:
    explicit FindReplaceRuleEditorViewModel(QObject *parent = nullptr);

    const std::optional<FindReplaceRuleDraft> &draft() const { return m_draft; }
    void setDraft(std::optional<FindReplaceRuleDraft> draft);

    bool isOpen() const { return m_draft.has_value(); }
    bool isExisting() const { return m_draft && m_draft->isExisting; }
    QString pattern() const { return m_draft ? m_draft->pattern : QString(); }
    void setPattern(const QString &value);
    QString replacement() const { return m_draft ? m_draft->replacement : QString(); }
    void setReplacement(const QString &value);
    bool caseSensitive() const { return m_draft && m_draft->caseSensitive; }
    void setCaseSensitive(bool value);
    bool wholeWord() const { return m_draft && m_draft->wholeWord; }
    void setWholeWord(bool value);
    bool regex() const { return m_draft && m_draft->regex; }
    void setRegex(bool value);
    bool active() const { return m_draft && m_draft->active; }
    void setActive(bool value);
    bool newTranscriptsOnly() const { return m_draft && m_draft->scope == FindReplaceScope::newTranscriptsOnly; }
    void setNewTranscriptsOnly(bool value);
    bool canSave() const { return m_draft && m_draft->canSave(); }
    QString sampleText() const { return m_sampleText; }
    void setSampleText(const QString &value);
    QString sampleResult() const { return m_sampleResult; }
    QString patternError() const { return m_patternError; }

Q_SIGNALS:
    void changed();

private:
    template<typename T>
    void write(T FindReplaceRuleDraft::*field, const T &value);
    void refresh();

    std::optional<FindReplaceRuleDraft> m_draft;
    QString m_sampleText;
    QString m_sampleResult;
    QString m_patternError;
};

} // namespace Corvane
