#include "Integrations/LanguageModels/Wire/SSEDecoder.h"

namespace Corvane {

std::optional<QString> SSEDecoder::feed(QStringView line)
{
    if (line.isEmpty())
        return flush();
    QStringView payload;
    if (line.startsWith(u"data: "))
        payload = line.sliced(6);
    else if (line.startsWith(u"data:"))
        payload = line.sliced(5);
    else
        return std::nullopt;
    if (m_dataBuffer.isEmpty())
        m_dataBuffer = payload.toString();
    else
        m_dataBuffer += QLatin1Char('\n') + payload.toString();
    return std::nullopt;
}

std::optional<QString> SSEDecoder::flush()
{
    if (m_dataBuffer.isEmpty())
        return std::nullopt;
    return std::exchange(m_dataBuffer, QString());
}

} // namespace Corvane
