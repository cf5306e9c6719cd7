#pragma once

#include <QString>
#include <QStringList>
#include <QUuid>

namespace Corvane {

class VocabularyTerm;

// The editable copy of one vocabulary term that the term editor works on.
// A blank draft (adding) has a new id, no text or spellings, the language
// "en", is active and not existing; a draft of a stored term copies all but
// createdAt.
struct VocabularyTermDraft
{
    QUuid id = QUuid::createUuid();
    QString term;
    QStringList alternativeSpellings;
    QString language = QStringLiteral("en");
    bool active = true;
    bool isExisting = false;

    static VocabularyTermDraft of(const VocabularyTerm &term);
    // Save is offered only for a term with something besides white space.
    bool canSave() const { return !term.trimmed().isEmpty(); }
    // The language as it is stored: the pipeline asks for the exact code
    // ("en"), so spaces around it and capitals would keep the term out of
    // every prompt.
    QString storedLanguage() const { return language.trimmed().toLower(); }
    // Writes the draft into `term` (not its id or createdAt): the text and
    // spellings as typed, the language as stored.
    void writeTo(VocabularyTerm &term) const;

    bool operator==(const VocabularyTermDraft &) const = default;
};

} // namespace Corvane
