#include "Integrations/LanguageModels/Config/BaseURL.h"

namespace Corvane::BaseURL {

std::optional<QUrl> join(const QString &base, const QString &path)
{
    QString text = base;
    if (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    const QUrl url(text + path, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return std::nullopt;
    return url;
}

} // namespace Corvane::BaseURL
