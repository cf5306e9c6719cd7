/*
 * Copies a stored vocabulary term into an editable draft and writes the draft's editable fields
 * back.
 */
#include "Corvane/Screens/TranscriptRules/VocabularyTermDraft.h"

#include "Models/VocabularyTerm.h"

namespace Corvane {

VocabularyTermDraft VocabularyTermDraft::of(const VocabularyTerm &term)
{
    // Filled by position, in the order of the struct's fields; the last value sets isExisting.
    return {term.id(), term.term(), term.alternativeSpellings(), term.language(), term.active(), true};
}

void VocabularyTermDraft::writeTo(VocabularyTerm &stored) const
{
    stored.setTerm(term);
    stored.setAlternativeSpellings(alternativeSpellings);
    stored.setLanguage(storedLanguage());
    stored.setActive(active);
}

} // namespace Corvane
