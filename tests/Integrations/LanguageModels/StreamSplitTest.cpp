// Recorded vendor streams cut at every byte: the lines, framed events and
// decoded deltas are the same wherever the network splits the body (inside a
// line, between CR and LF, inside a multi-byte character).
#include "Integrations/LanguageModels/Wire/AnthropicShape.h"
#include "Integrations/LanguageModels/Wire/GeminiShape.h"
#include "Integrations/LanguageModels/Wire/OllamaShape.h"
#include "Integrations/LanguageModels/Wire/OpenAIShape.h"
#include "Integrations/LanguageModels/Wire/SSEDecoder.h"
#include "Platform/Http/HttpLineSplitter.h"
#include "ProviderTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace Corvane {
namespace {

using namespace Testing;

using LineDecoder = std::function<std::optional<ChatStreamDelta>(const QString &)>;

// Chat: each line to the decoder, as the chat provider reads a reply.
QStringList chatDeltas(const std::vector<QByteArray> &parts, const LineDecoder &decode)
{
    QStringList deltas;
    // One splitter serves all parts of a body, since it must carry an unfinished line from one
    // part to the next.
    HttpLineSplitter splitter;
    const auto take = [&](const QByteArray &line) {
        // UTF-8 is decoded per whole line, not per part; converting a part that ends inside a
        // character would damage the text. Lines for which the decoder returns nothing add no
        // entry.
        if (auto delta = decode(QString::fromUtf8(line)))
            deltas.append(delta->text);
    };
    for (const QByteArray &part : parts) {
        for (const QByteArray &line : splitter.feed(part))
            take(line);
    }
    // A last line without a terminator is only handed over by finish().
    if (auto rest = splitter.finish())
        take(*rest);
    return deltas;
}

// Streamed summary: lines framed into events, each event to the decoder.
QStringList summaryDeltas(const std::vector<QByteArray> &parts)
{
    QStringList deltas;
    HttpLineSplitter splitter;
    SSEDecoder frames;
    const auto take = [&](const std::optional<QString> &payload) {
        if (!payload)
            return;
        // The terminal event is made visible as a "|end" suffix, so a lost, repeated or misplaced
        // end changes the list. A terminal delta with empty text shows up as a plain "|end" entry.
        if (auto delta = AnthropicStreamDecoder::decode(*payload))
            deltas.append(delta->text + (delta->isTerminal ? QStringLiteral("|end") : QString()));
    };
    for (const QByteArray &part : parts) {
        for (const QByteArray &line : splitter.feed(part))
            take(frames.feed(QString::fromUtf8(line)));
    }
    // The order matters: the splitter's leftover line has to reach the framer before the framer is
    // flushed, or the last event would go out without it.
    if (auto rest = splitter.finish())
        take(frames.feed(QString::fromUtf8(*rest)));
    take(frames.flush());
    return deltas;
}

// Every two-part cut of the body, plus the whole body in chunks of one and of three bytes. A body
// of 4 bytes gives 5 two-part cuts (0+4 to 4+0), then 1+1+1+1 and 3+1. The list grows with the
// square of the body size in bytes, so fixtures should stay small.
std::vector<std::vector<QByteArray>> everySplit(const QByteArray &body)
{
    std::vector<std::vector<QByteArray>> splits;
    // The bound is inclusive, so an empty first part and an empty last part are tried as well.
    for (qsizetype cut = 0; cut <= body.size(); ++cut)
        splits.push_back({body.left(cut), body.mid(cut)});
    splits.push_back(pieces(body, 1));
    splits.push_back(pieces(body, 3));
    return splits;
}

// Each recorded stream is decoded with LF and again with CRLF line ends, and both must give the
// same deltas. withCrlf() replaces every LF, so the recordings themselves need plain LF ends.
TEST(StreamSplitTest, ChatStreamsDecodeTheSameAtEverySplit)
{
    struct Case
    {
        const char *fixture;
        // Called once per line with no framing in between, so it also sees blank lines and must
        // return nothing for them.
        LineDecoder decode;
        QStringList deltas;
    };
    const std::vector<Case> cases{
        {"anthropic-stream.sse",
         AnthropicChatStreamDecoder::decode,
         {QStringLiteral("Café — "), QStringLiteral("ready")}},
        {"openai-stream.sse", OpenAIShape::decodeChatStreamLine, {QStringLiteral("Café"), QStringLiteral(" ready")}},
        {"gemini-stream.sse",
         GoogleGeminiChatStreamDecoder::decode,
         {QStringLiteral("Café"), QStringLiteral(" ready")}},
        {"ollama-chat.ndjson", OllamaShape::decodeChatStreamLine, {QStringLiteral("Café"), QStringLiteral(" ready")}},
    };
    for (const auto &c : cases) {
        for (const QByteArray &body :
             {recorded(QString::fromUtf8(c.fixture)), withCrlf(recorded(QString::fromUtf8(c.fixture)))}) {
            SCOPED_TRACE(c.fixture);
            // The assertion leaves the test at the first mismatch, and the size printed is the
            // position of the cut, except that the one-byte and three-byte chunkings also print 1
            // and 3.
            for (const auto &split : everySplit(body))
                ASSERT_EQ(chatDeltas(split, c.decode), c.deltas) << "first piece " << split.front().size();
        }
    }
}

TEST(StreamSplitTest, SummaryEventsFrameTheSameAtEverySplit)
{
    // The end arrives as an event of its own with no text, hence a separate third entry.
    const QStringList expected{QStringLiteral("Café — "), QStringLiteral("ready"), QStringLiteral("|end")};
    for (const QByteArray &body : {recorded(QStringLiteral("anthropic-stream.sse")),
                                   withCrlf(recorded(QStringLiteral("anthropic-stream.sse")))}) {
        for (const auto &split : everySplit(body))
            ASSERT_EQ(summaryDeltas(split), expected) << "first piece " << split.front().size();
    }
    // Multi-byte text split inside a character: the fixture's text is escaped,
    // so check raw UTF-8 too.
    const QByteArray raw =
        "data: {\"type\":\"content_block_delta\",\"delta\":{\"type\":\"text_delta\",\"text\":\"Caf\xc3\xa9\"}}\r\n\r\n";
    // The é is the two bytes C3 A9, and one of the cuts falls between them. This body has no
    // terminal event, so no "|end" is expected.
    for (const auto &split : everySplit(raw))
        ASSERT_EQ(summaryDeltas(split), QStringList{QStringLiteral("Café")});
}

} // namespace
} // namespace Corvane
