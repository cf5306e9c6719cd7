#pragma once

#include <QString>

namespace Corvane {

// Lower case without accents, for matching what a person types: "cafe"
// finds "Café", "Élan" and "elan" compare equal.
inline QString foldedText(const QString &text)
{
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c);
    }
    return out.toCaseFolded();
}

} // namespace Corvane
