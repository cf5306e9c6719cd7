/*
 * Cuts text into runs of limited length and wraps each as a text object.
 */
#include "Integrations/Notion/NotionRichText.h"

namespace Corvane::NotionRichText {

QStringList runs(const QString &text, qsizetype maxLength)
{
    QStringList out;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype length = std::min(maxLength, text.size() - start);
        // A cut between the halves of a surrogate pair moves back one unit: with a pair at indexes
        // 1999 and 2000, the first run holds 1999 units. The length > 1 test keeps a run from
        // becoming empty, which would loop forever.
        if (start + length < text.size() && text[start + length - 1].isHighSurrogate() && length > 1)
            --length;
        out << text.mid(start, length);
        start += length;
    }
    if (out.isEmpty())
        out << QString();
    return out;
}

Json array(const QString &text)
{
    Json items = Json::array();
    for (const QString &run : runs(text))
        items.push_back(Json{{"text", Json{{"content", run.toStdString()}}}});
    return items;
}

} // namespace Corvane::NotionRichText
