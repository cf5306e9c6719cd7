/*
 * Removes special tokens with one pattern and then tidies the spacing they leave behind.
 */
#include "Transcription/TranscriptionTextSanitizer.h"

#include <QRegularExpression>

namespace Corvane::TranscriptionTextSanitizer {

QString strip(const QString &text)
{
    if (!text.contains(QLatin1String("<|")))
        return text;

    // The token body may hold neither "|" nor ">", so an unclosed "<|" stays in the text.
    static const QRegularExpression specialToken(QStringLiteral("<\\|[^|>]*\\|>"));
    static const QRegularExpression blankRun(QStringLiteral("[\\t ]+"));

    QString cleaned = text;
    cleaned.remove(specialToken);
    cleaned.replace(blankRun, QStringLiteral(" "));
    // QString::trimmed() uses QChar::isSpace(): Unicode whitespace and newlines.
    return cleaned.trimmed();
}

} // namespace Corvane::TranscriptionTextSanitizer
