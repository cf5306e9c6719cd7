/*
 * Maps text to a whisper model's token ids and back through a context it only borrows, so the
 * context must outlive the tokenizer.
 */
#include "Platform/Speech/SpeechTokenizer.h"

#include "Platform/Speech/SpeechError.h"

#include <whisper.h>

#include <vector>

namespace Corvane {

QList<int> SpeechTokenizer::tokenize(const QString &text) const
{
    const QByteArray utf8 = text.toUtf8();
    // Never more tokens than bytes: every byte is at worst its own token.
    std::vector<whisper_token> tokens(std::size_t(utf8.size()) + 1);
    // The extra slot keeps the buffer non-empty for empty text. A negative result is the negated
    // count that did not fit, hence the sign flip in the message.
    const int count = whisper_tokenize(m_context, utf8.constData(), tokens.data(), int(tokens.size()));
    if (count < 0)
        throw SpeechError(SpeechError::Code::DecodeFailed,
                          QStringLiteral("The text could not be tokenized (%1 tokens).").arg(-count));
    return QList<int>(tokens.begin(), tokens.begin() + count);
}

int SpeechTokenizer::firstSpecialTokenId() const
{
    return whisper_token_eot(m_context);
}

QString SpeechTokenizer::tokenText(int id) const
{
    if (id < 0 || id >= whisper_n_vocab(m_context))
        return {};
    const char *text = whisper_token_to_str(m_context, id);
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace Corvane
