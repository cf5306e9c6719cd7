#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkRequest>
#include <QPair>
#include <QUrl>

#include <chrono>

namespace Corvane {

// One HTTP request as an adapter builds it: everything the session needs to
// send it, kept as plain data so adapters can be checked without a network.
struct CloudSTTRequest
{
    QUrl url;
    QByteArray method = "GET";
    // Header names and values in the order they were set; a later set of the
    // same name replaces the earlier value.
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Longest wait for the next byte of the exchange; 0 keeps the session's.
    std::chrono::milliseconds timeout{0};

    void setHeader(const QByteArray &name, const QByteArray &value);
    // The value of a header (names compared case-insensitively), or a null array.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;

    QNetworkRequest toNetworkRequest() const;
};

} // namespace Corvane
