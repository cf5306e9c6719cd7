/*
 * Reads a link from the clipboard, preferring a URL list over plain text. The list counts only if
 * it is non-empty and every entry is valid; its first entry is then returned fully encoded.
 * Otherwise the text goes out as it stands.
 */
#include "Integrations/MeetingHooks/RealMeetingLinkPasteboard.h"

#include <QClipboard>
#include <QMimeData>

#include <algorithm>

namespace Corvane {

QCoro::Task<std::optional<QString>> RealMeetingLinkPasteboard::readLink()
{
    const QMimeData *data = m_clipboard ? m_clipboard->mimeData() : nullptr;
    if (!data)
        co_return std::nullopt;
    if (data->hasUrls()) {
        const QList<QUrl> urls = data->urls();
        const bool allValid = !urls.isEmpty()
            && std::all_of(urls.begin(), urls.end(), [](const QUrl &u) { return u.isValid(); });
        if (allValid) {
            const QString first = urls.first().toString(QUrl::FullyEncoded);
            if (!first.isEmpty())
                co_return first;
        }
    }
    if (!data->hasText())
        co_return std::nullopt;
    co_return data->text();
}

} // namespace Corvane
