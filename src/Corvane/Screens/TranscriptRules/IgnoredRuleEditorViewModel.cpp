/*
 * Keeps one optional rule draft and a sample line, and works out the error text and the sample
 * verdict again after each change to either. The field setters go through write(), which ignores a
 * closed editor and an equal value; setDraft() and setSampleText() make their own comparison. All
 * of them end in refresh(), the one place here that emits changed(), so a binding that reads on
 * that signal finds the error and the verdict already up to date.
 */
#include "Corvane/Screens/TranscriptRules/IgnoredRuleEditorViewModel.h"

#include "Integrations/TextRules/IgnoredRuleEngine.h"
#include "Models/IgnoredRule.h"
#include "Platform/RawEnum.h"
#include "Platform/Text/RegexPattern.h"

namespace Corvane {

IgnoredRuleEditorViewModel::IgnoredRuleEditorViewModel(QObject *parent)
    : QObject(parent)
{
}

void IgnoredRuleEditorViewModel::setDraft(std::optional<IgnoredRuleDraft> draft)
{
    if (draft == m_draft)
        return;
    // Has to be worked out before the move below replaces the old id. A changed draft with the
    // same id keeps the sample; closing keeps it too, and the next opening clears it.
    const bool opening = draft && (!m_draft || m_draft->id != draft->id);
    m_draft = std::move(draft);
    if (opening)
        m_sampleText.clear();
    refresh();
}

template<typename T>
void IgnoredRuleEditorViewModel::write(T IgnoredRuleDraft::*field, const T &value)
{
    if (!m_draft || (*m_draft).*field == value)
        return;
    (*m_draft).*field = value;
    refresh();
}

void IgnoredRuleEditorViewModel::setPattern(const QString &value)
{
    write(&IgnoredRuleDraft::pattern, value);
}

void IgnoredRuleEditorViewModel::setRegex(bool value)
{
    write(&IgnoredRuleDraft::regex, value);
}

void IgnoredRuleEditorViewModel::setLanguage(const QString &value)
{
    write(&IgnoredRuleDraft::language, value);
}

QString IgnoredRuleEditorViewModel::source() const
{
    // Empty text stands both for a closed editor and for a draft without a source.
    return m_draft && m_draft->source ? rawValue(*m_draft->source) : QString();
}

void IgnoredRuleEditorViewModel::setSource(const QString &value)
{
    write(&IgnoredRuleDraft::source, enumFromRaw<RecordingSource>(value));
}

QVariantList IgnoredRuleEditorViewModel::sourceOptions()
{
    QVariantList options;
    for (const auto &choice : IgnoredRuleDraft::sourceChoices())
        options.append(QVariantMap{{QStringLiteral("value"), choice ? rawValue(*choice) : QString()},
                                   {QStringLiteral("text"), IgnoredRuleDraft::sourceTitle(choice)}});
    return options;
}

void IgnoredRuleEditorViewModel::setActive(bool value)
{
    write(&IgnoredRuleDraft::active, value);
}

void IgnoredRuleEditorViewModel::setSampleText(const QString &value)
{
    if (value == m_sampleText)
        return;
    m_sampleText = value;
    refresh();
}

void IgnoredRuleEditorViewModel::refresh()
{
    // Both results are reset first, so a closed editor or an empty pattern ends with no error and
    // nothing hidden.
    m_patternError.clear();
    m_sampleHidden = false;
    if (m_draft && !m_draft->pattern.isEmpty()) {
        // The engine only logs a bad expression and skips the rule; the
        // user gets ICU's message here instead.
        try {
            if (m_draft->regex) {
                const RegexPattern compiled(m_draft->pattern, {.caseInsensitive = true});
                // Compiling alone does not show an expression that runs too long, so it is also
                // tried on the sample; only the exception matters, not the answer.
                if (!m_sampleText.isEmpty())
                    compiled.containsMatch(m_sampleText);
            }
        } catch (const RegexPatternError &error) {
            m_patternError = error.message();
        }
        if (!m_sampleText.isEmpty() && m_patternError.isEmpty()) {
            // The sample has no language or source: only the pattern is tried.
            const auto rule = IgnoredRule::make(m_draft->id, m_draft->pattern, m_draft->regex);
            // With one rule and one text, a non-empty result means that the rule matched.
            m_sampleHidden =
                !IgnoredRuleEngine().matchingIndexes({rule}, {m_sampleText}, std::nullopt, std::nullopt).empty();
        }
    }
    Q_EMIT changed();
}

} // namespace Corvane

#include "moc_IgnoredRuleEditorViewModel.cpp"
