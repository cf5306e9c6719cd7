#pragma once

#include <QList>
#include <QString>

struct whisper_context;

namespace Corvane {

// The tokenizer of a loaded model. Owned by its SpeechPipeline.
class SpeechTokenizer
{
public:
    explicit SpeechTokenizer(whisper_context *context)
        : m_context(context)
    {
    }

    // Token ids of `text` (byte-pair encoded with the model's vocabulary).
    // Throws SpeechError(DecodeFailed) when the text cannot be tokenized.
    QList<int> tokenize(const QString &text) const;

    // The first special token (end of text); every id below it is ordinary text.
    int firstSpecialTokenId() const;

    // The text of one token, for logs and tests.
    QString tokenText(int id) const;

private:
    whisper_context *m_context;
};

} // namespace Corvane
