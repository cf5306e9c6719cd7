#include "Integrations/LanguageModels/Prompts/ArtifactPrompts.h"
#include "Integrations/LanguageModels/Prompts/CloudArtifactSchemas.h"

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

} // namespace
} // namespace Corvane
