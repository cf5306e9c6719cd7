/*
 * Keeps the starting templates in one list that is built on the first call and handed out by
 * reference.
 */
#include "Integrations/LanguageModels/Prompts/BuiltInPromptTemplates.h"

namespace Corvane::BuiltInPromptTemplates {

const QList<BuiltInPromptTemplate> &all()
{
    // Built once, even with concurrent first calls, and kept until the program ends, so callers
    // may hold the reference. BuiltInPromptSeeder derives creation times from the positions and
    // copies the identifiers, so moving an entry changes the order of newly seeded rows. It fills
    // only an empty store, so an edited text does not reach a library that already has prompts.
    static const QList<BuiltInPromptTemplate> templates = {
        {QUuid(QStringLiteral("F10A5101-0000-0000-0000-000000000001")), QStringLiteral("Standup"),
         QStringLiteral("Focus on what each person did since the last sync, what they're doing next, and any "
                        "blockers. Surface blockers prominently in the highlights section.")},
        {QUuid(QStringLiteral("F10A5101-0000-0000-0000-000000000002")), QStringLiteral("Interview"),
         QStringLiteral("Treat the conversation as an interview. Identify the interviewer and the interviewee(s). "
                        "Capture key biographical facts, the main themes discussed, and the most memorable quotes.")},
        {QUuid(QStringLiteral("F10A5101-0000-0000-0000-000000000003")), QStringLiteral("Lecture notes"),
         QStringLiteral("Treat the conversation as a one-to-many lecture. Identify the main thesis, supporting "
                        "points, and any examples or anecdotes used to illustrate them. Produce a study-ready "
                        "outline.")},
        {QUuid(QStringLiteral("F10A5101-0000-0000-0000-000000000004")), QStringLiteral("Decisions only"),
         QStringLiteral("Produce only a list of decisions. Skip everything else \u2014 no summary paragraph, no "
                        "general highlights.")},
    };
    return templates;
}

} // namespace Corvane::BuiltInPromptTemplates
