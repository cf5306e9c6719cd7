#include "Integrations/LanguageModels/Prompts/ArtifactPrompts.h"
#include "Integrations/LanguageModels/Prompts/ChatPrompts.h"
#include "Integrations/LanguageModels/Prompts/CloudArtifactSchemas.h"
#include "Integrations/LanguageModels/Prompts/SummaryPrompts.h"

#include <QFile>

#include <gtest/gtest.h>

namespace Corvane {
namespace {

QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(CORVANE_LM_FIXTURES "/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

TEST(PromptsAndSchemasTest, SchemasAreByteExactAndDecodeToObjects)
{
    const std::vector<std::pair<const char *, QString>> schemas{
        {CloudArtifactSchemas::summary, QStringLiteral("schema-summary.json")},
        {CloudArtifactSchemas::actionItems, QStringLiteral("schema-actionItems.json")},
        {CloudArtifactSchemas::decisions, QStringLiteral("schema-decisions.json")},
    };
    for (const auto &[text, name] : schemas) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(QByteArray(text), fixture(name));
        const auto decoded = CloudArtifactSchemas::decode(text);
        ASSERT_TRUE(decoded);
        EXPECT_TRUE(decoded->is_object());
    }
    EXPECT_EQ(QByteArray(CloudArtifactSchemas::summary).size(), 418);
    EXPECT_EQ(QByteArray(CloudArtifactSchemas::actionItems).size(), 758);
    EXPECT_EQ(QByteArray(CloudArtifactSchemas::decisions).size(), 580);
    EXPECT_FALSE(CloudArtifactSchemas::decode("[1, 2]"));
    EXPECT_FALSE(CloudArtifactSchemas::decode("{"));
}

TEST(PromptsAndSchemasTest, PromptsAreByteExact)
{
    const std::vector<std::pair<QString, QString>> prompts{
        {ArtifactPrompts::toolCallSummary(), QStringLiteral("prompt-toolCall-summary.txt")},
        {ArtifactPrompts::toolCallActionItems(), QStringLiteral("prompt-toolCall-actionItems.txt")},
        {ArtifactPrompts::toolCallDecisions(), QStringLiteral("prompt-toolCall-decisions.txt")},
        {ArtifactPrompts::jsonReplySummary(), QStringLiteral("prompt-jsonReply-summary.txt")},
        {ArtifactPrompts::jsonReplyActionItems(), QStringLiteral("prompt-jsonReply-actionItems.txt")},
        {ArtifactPrompts::jsonReplyDecisions(), QStringLiteral("prompt-jsonReply-decisions.txt")},
        {ArtifactPrompts::streamedTextSummary(), QStringLiteral("prompt-streamedText-summary.txt")},
    };
    for (const auto &[prompt, name] : prompts) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(prompt.toUtf8(), fixture(name));
    }
}

TEST(PromptsAndSchemasTest, OnlySummaryPromptsTakeTheUsersInstructions)
{
    const QString base = ArtifactPrompts::jsonReplySummary();
    EXPECT_EQ(ArtifactPrompts::jsonReplyPrompt(StructuredShape::summary, QString()), base);
    // One space is not empty: it is appended as it is.
    EXPECT_EQ(ArtifactPrompts::jsonReplyPrompt(StructuredShape::summary, QStringLiteral(" ")),
              base + QStringLiteral("\n\nAdditional instructions from the user:\n "));
    EXPECT_EQ(ArtifactPrompts::toolCallPrompt(StructuredShape::summary, QStringLiteral("Be brief")),
              ArtifactPrompts::toolCallSummary()
                  + QStringLiteral("\n\nAdditional instructions from the user:\nBe brief"));
    EXPECT_EQ(ArtifactPrompts::jsonReplyPrompt(StructuredShape::actionItems, QStringLiteral("Be brief")),
              ArtifactPrompts::jsonReplyActionItems());
    EXPECT_EQ(ArtifactPrompts::toolCallPrompt(StructuredShape::decisions, QStringLiteral("Be brief")),
              ArtifactPrompts::toolCallDecisions());
}

TEST(PromptsAndSchemasTest, TranscriptRendering)
{
    SummaryInput input;
    input.language = QStringLiteral("en");
    EXPECT_EQ(ArtifactPrompts::renderTranscript(input), QStringLiteral("Conversation transcript (language: en):\n\n"));

    input.speakerNames = {QStringLiteral("Ana"), QStringLiteral("Bo"), QStringLiteral("Cy")};
    input.segments = {
        {0, 1, QStringLiteral("Hello"), QStringLiteral("Ana")},
        {1, 2, QStringLiteral("No speaker"), std::nullopt},
        {2, 3, QStringLiteral("Empty name"), QString()},
        {3, 4, QString(), QStringLiteral("Bo")},
    };
    EXPECT_EQ(ArtifactPrompts::renderTranscript(input),
              QStringLiteral("Conversation transcript (language: en):\n\n"
                             "Participants: Ana, Bo, Cy\n\n"
                             "Ana: Hello\n"
                             "No speaker\n"
                             "Empty name\n"
                             "Bo: \n"));
}

// The on-device model's own instructions, checked against copies made
// independently of the code (and their byte lengths).
TEST(PromptsAndSchemasTest, OnDeviceSummaryInstructionsAreByteExact)
{
    const std::vector<std::tuple<QString, QString, qsizetype>> texts{
        {SummaryPrompts::summaryInstructions(), QStringLiteral("prompt-instructions-summary.txt"), 487},
        {SummaryPrompts::actionItemsInstructions(), QStringLiteral("prompt-instructions-actionItems.txt"), 591},
        {SummaryPrompts::decisionsInstructions(), QStringLiteral("prompt-instructions-decisions.txt"), 404},
    };
    for (const auto &[text, name, bytes] : texts) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(text.toUtf8(), fixture(name));
        EXPECT_EQ(text.toUtf8().size(), bytes);
    }
}

TEST(PromptsAndSchemasTest, GuidanceIsAddedOnlyWhenTheTemplateSaysSomething)
{
    const QString base = SummaryPrompts::summaryInstructions();
    struct Case
    {
        const char *name;
        std::optional<QString> promptTemplate;
        QString expected;
    };
    const std::vector<Case> cases{
        {"absent", std::nullopt, base},
        {"empty", QString(), base},
        {"blanks and line breaks", QStringLiteral(" \n\t \n"), base},
        {"spaces kept around the text", QStringLiteral("  Be brief. "),
         base + QStringLiteral("\n\nAdditional guidance:\n  Be brief. ")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SummaryPrompts::summaryInstructions(c.promptTemplate), c.expected);
    }
    // 510 bytes come before the template.
    EXPECT_EQ(SummaryPrompts::summaryInstructions(QStringLiteral("x")).toUtf8().size(), 510 + 1);
}

TEST(PromptsAndSchemasTest, TranscriptPromptsListLanguageParticipantsAndSegments)
{
    SummaryInput input;
    input.language = QStringLiteral("de");
    input.speakerNames = {QStringLiteral("Ana"), QStringLiteral("Bo")};
    input.segments = {
        {0, 1, QStringLiteral("Hallo"), QStringLiteral("Ana")},
        {1, 2, QStringLiteral("Two\nlines"), std::nullopt},
        {2, 3, QStringLiteral("Empty name"), QString()},
        {3, 4, QString(), QStringLiteral("Bo")},
    };
    EXPECT_EQ(SummaryPrompts::summaryPrompt(input),
              QStringLiteral("Summarize the following transcript.\n"
                             "\n"
                             "Language: de\n"
                             "Participants: Ana, Bo\n"
                             "\n"
                             "Transcript:\n"
                             "Ana: Hallo\n"
                             "Speaker: Two\nlines\n"
                             "Speaker: Empty name\n"
                             "Bo: "));
    EXPECT_TRUE(SummaryPrompts::actionItemsPrompt(input).startsWith(
        QStringLiteral("Extract every action item from the following transcript.\n\nLanguage: de\n")));
    EXPECT_TRUE(SummaryPrompts::decisionsPrompt(input).startsWith(
        QStringLiteral("Extract every decision from the following transcript.\n\nLanguage: de\n")));

    // No names, no segments, no language: no participants line, and the
    // prompt ends with "Transcript:".
    EXPECT_EQ(SummaryPrompts::transcriptPrompt(SummaryInput{}, QStringLiteral("H")),
              QStringLiteral("H\n\nLanguage: \n\nTranscript:"));
}

TEST(PromptsAndSchemasTest, AChatWithoutSystemPromptGetsTheDefaultOne)
{
    const QString fallback = QStringLiteral(
        "You are a helpful research assistant. Answer the user's questions clearly and concisely.");
    EXPECT_EQ(ChatPrompts::defaultSystemPrompt(), fallback);
    EXPECT_EQ(ChatPrompts::systemPromptOrDefault(std::nullopt), fallback);
    EXPECT_EQ(ChatPrompts::systemPromptOrDefault(QString()), fallback);
    EXPECT_EQ(ChatPrompts::systemPromptOrDefault(QStringLiteral("  ")), QStringLiteral("  "));
    EXPECT_EQ(ChatPrompts::systemPromptOrDefault(QStringLiteral("Be brief")), QStringLiteral("Be brief"));
}

} // namespace
} // namespace Corvane
