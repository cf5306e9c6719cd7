#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

#include <optional>

namespace Corvane {

// A finished exchange. `status` is absent when the answer was not HTTP.
struct HttpResponse
{
    std::optional<int> status;
    // The answer's header lines as they came (names as the server spelt them).
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The value of a header (names compared case-insensitively), or a null array.
    QByteArray header(const QByteArray &name) const
    {
        for (const auto &entry : headers) {
            if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
                return entry.second;
        }
        return {};
    }
};

} // namespace Corvane
