/*
 * Holds the one open draft and recomputes what depends on it after each change. The field setters
 * go through write(), and write(), setDraft() and setSampleText() all end in refresh(), which
 * rebuilds the pattern error and the sample result and then emits changed(). That one signal
 * serves all the properties, so setting an unchanged value returns early and stays silent.
 */
#include "Corvane/Screens/TranscriptRules/FindReplaceRuleEditorViewModel.h"

#include "Integrations/TextRules/FindReplaceEngine.h"
#include "Models/FindReplaceRule.h"
#include "Platform/Text/RegexPattern.h"

namespace Corvane {

FindReplaceRuleEditorViewModel::FindReplaceRuleEditorViewModel(QObject *parent)
    : QObject(parent)
{
}

void FindReplaceRuleEditorViewModel::setDraft(std::optional<FindReplaceRuleDraft> draft)
{
    if (draft == m_draft)
        return;
    // A draft with the open one's id keeps the sample text; another id, or any draft after a
    // close, clears it. Closing itself does not.
    const bool opening = draft && (!m_draft || m_draft->id != draft->id);
    m_draft = std::move(draft);
    if (opening)
        m_sampleText.clear();
    refresh();
}

template<typename T>
void FindReplaceRuleEditorViewModel::write(T FindReplaceRuleDraft::*field, const T &value)
{
    if (!m_draft || (*m_draft).*field == value)
        return;
    (*m_draft).*field = value;
    refresh();
}

void FindReplaceRuleEditorViewModel::setPattern(const QString &value)
{
    write(&FindReplaceRuleDraft::pattern, value);
}

void FindReplaceRuleEditorViewModel::setReplacement(const QString &value)
{
    write(&FindReplaceRuleDraft::replacement, value);
}

void FindReplaceRuleEditorViewModel::setCaseSensitive(bool value)
{
    write(&FindReplaceRuleDraft::caseSensitive, value);
}

void FindReplaceRuleEditorViewModel::setWholeWord(bool value)
{
    write(&FindReplaceRuleDraft::wholeWord, value);
}

void FindReplaceRuleEditorViewModel::setRegex(bool value)
{
    write(&FindReplaceRuleDraft::regex, value);
}

void FindReplaceRuleEditorViewModel::setActive(bool value)
{
    write(&FindReplaceRuleDraft::active, value);
}

void FindReplaceRuleEditorViewModel::setNewTranscriptsOnly(bool value)
{
    write(&FindReplaceRuleDraft::scope,
          value ? FindReplaceScope::newTranscriptsOnly : FindReplaceScope::allTranscripts);
}

void FindReplaceRuleEditorViewModel::setSampleText(const QString &value)
{
    if (value == m_sampleText)
        return;
    m_sampleText = value;
    refresh();
}

void FindReplaceRuleEditorViewModel::refresh()
{
    m_patternError.clear();
    m_sampleResult.clear();
    if (m_draft && !m_draft->pattern.isEmpty()) {
        // The engine's own checks, with ICU's message kept for the user
        // (the engine only logs it and skips the rule).
        const QString expression = m_draft->regex ? m_draft->pattern
            : m_draft->wholeWord
            ? QStringLiteral("\\b") + RegexPattern::escaped(m_draft->pattern) + QStringLiteral("\\b")
            : QString();
        try {
            // A plain literal leaves the expression empty, so nothing is compiled; regex wins over
            // wholeWord when both are set.
            if (!expression.isEmpty()) {
                const RegexPattern compiled(expression, {.caseInsensitive = !m_draft->caseSensitive});
                // The result is dropped: this pass only brings out errors that appear while
                // matching, such as a run that takes too long.
                if (!m_sampleText.isEmpty())
                    compiled.replaceAll(m_sampleText, m_draft->replacement);
            }
        } catch (const RegexPatternError &error) {
            m_patternError = error.message();
        }
        // The shown text comes from the engine, and only when no error was caught; otherwise it
        // stays empty.
        if (!m_sampleText.isEmpty() && m_patternError.isEmpty())
            m_sampleResult = FindReplaceEngine().apply({m_draft->toRule()}, m_sampleText).text;
    }
    Q_EMIT changed();
}

} // namespace Corvane

#include "moc_FindReplaceRuleEditorViewModel.cpp"
