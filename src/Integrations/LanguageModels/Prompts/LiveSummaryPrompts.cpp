/*
 * Returns one fixed instruction text for updating a running summary from the latest minutes of
 * talk. It inserts neither the summary nor the transcript, so the request must carry them, with
 * the conversation after this text, which calls it "the text below".
 */
#include "Integrations/LanguageModels/Prompts/LiveSummaryPrompts.h"

namespace Corvane::LiveSummaryPrompts {

QString instructions()
{
    return QStringLiteral(
        "You are summarizing a live meeting in progress. The text below is the most recent few minutes of "
        "conversation, not the full transcript.\n"
        "\n"
        "Update the running summary based on the new content. Don't repeat bullets that the summary already "
        "covers. Add new bullets only when there's genuinely new information (a decision, a question raised, a "
        "follow-up named, a topic introduced).\n"
        "\n"
        "Keep the running summary under 6 bullets total. Each bullet should be one short sentence \u2014 a "
        "glance-readable note, not a paragraph. Skip filler like \"the team discussed\" \u2014 name the actual "
        "point.");
}

} // namespace Corvane::LiveSummaryPrompts
